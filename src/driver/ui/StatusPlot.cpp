/*
 * Keeps a history of driver status polls and draws three of their values against time over the
 * last 60 s, with pause and CSV recording. addPoll stamps each poll with the widget's own clock,
 * starts a fresh history when the axis changes, passes the poll to a running recorder and redraws
 * unless paused. redraw rebuilds every series from the history, with times in seconds before now.
 * The record button opens a file prompt when checked and ends the recording when unchecked;
 * stopRecording unchecks it without a second pass through recordToggled and reports the error.
 */
#include "driver/ui/StatusPlot.h"

#include "base/ActivityLog.h"
#include "base/Prompter.h"

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <array>

namespace kemrul::ui {

namespace {


// One line of the plot: the figure it draws and its value axis.
struct PlotLine
{
    const char *name;
    // Member pointer to a sample's value; an empty optional means that poll lacked the value, and
    // redraw skips it.
    std::optional<std::int64_t> StatusSample::*value;
    QColor colour;
};
// Order matters: line i is tied to axes[i] in the view, and redraw treats index 2 as the
// logarithmic TSTEP line.
const std::array<PlotLine, 3> PlotLines{{
    {"SG_RESULT", &StatusSample::sgResult, QColor(0x1f, 0x77, 0xb4)},
    {"CS_ACTUAL", &StatusSample::csActual, QColor(0xd6, 0x27, 0x28)},
    {"TSTEP", &StatusSample::tstep, QColor(0x2c, 0xa0, 0x2c)},
}};

} // namespace

class StatusChartView : public QChartView
{
public:
    explicit StatusChartView(QWidget *parent) : QChartView(parent)
    {
        auto *chart = new QChart;
        chart->setMargins(QMargins(2, 2, 2, 2));
        chart->legend()->setAlignment(Qt::AlignTop);
        chart->setBackgroundRoundness(0);
        time = new QValueAxis;
        // Time runs from -60 s to now at 0; older points lie left of the visible range.
        time->setRange(-60, 0);
        time->setTickCount(4); // every 20 s: the labels stay apart on a narrow plot
        time->setLabelFormat(QStringLiteral("%d s"));
        chart->addAxis(time, Qt::AlignBottom);
        // Three scales far apart: SG_RESULT 0..1023 on the left, CS_ACTUAL 0..31 and TSTEP
        // (logarithmic, up to 2^20) on the right.
        auto *sg = new QValueAxis;
        sg->setRange(0, 1023);
        sg->setLabelFormat(QStringLiteral("%d"));
        auto *cs = new QValueAxis;
        cs->setRange(0, 31);
        cs->setLabelFormat(QStringLiteral("%d"));
        auto *tstep = new QLogValueAxis;
        tstep->setBase(10);
        // The upper bound, 1048576, is 2^20.
        tstep->setRange(1, 1048576);
        tstep->setLabelFormat(QStringLiteral("%g"));
        chart->addAxis(sg, Qt::AlignLeft);
        chart->addAxis(cs, Qt::AlignRight);
        chart->addAxis(tstep, Qt::AlignRight);
        QAbstractAxis *axes[] = {sg, cs, tstep};
        for (std::size_t i = 0; i < PlotLines.size(); ++i) {
            auto *s = new QLineSeries;
            s->setName(QLatin1String(PlotLines[i].name));
            s->setPen(QPen(PlotLines[i].colour, 1.5));
            s->setUseOpenGL(false);
            chart->addSeries(s);
            s->attachAxis(time);
            s->attachAxis(axes[i]);
            axes[i]->setLinePenColor(PlotLines[i].colour);
            axes[i]->setLabelsColor(PlotLines[i].colour);
            series[i] = s;
        }
        setChart(chart);
        setRenderHint(QPainter::Antialiasing, false);
        // Narrow enough that the dialog fits a 1280-pixel screen with its frame.
        setMinimumSize(300, 190);
    }

    // Series are indexed like PlotLines and filled by StatusPlot::redraw.
    QValueAxis *time = nullptr;
    std::array<QLineSeries *, 3> series{};
};

StatusPlot::StatusPlot(QWidget *parent) : QWidget(parent)
{
    // Poll times and recording offsets are measured from the widget's creation.
    m_clock.start();
    m_view = new StatusChartView(this);
    m_view->setObjectName(QStringLiteral("ChartStatusHistory"));
    m_pause = new QPushButton(QCoreApplication::translate("kemrul::StatusPlot", "Pozastavit"), this);
    m_pause->setObjectName(QStringLiteral("BtnPlotPause"));
    m_pause->setCheckable(true);
    m_pause->setAutoDefault(false);
    m_record = new QPushButton(QCoreApplication::translate("kemrul::StatusPlot", "Záznam"), this);
    m_record->setObjectName(QStringLiteral("BtnRecord"));
    m_record->setCheckable(true);
    m_record->setAutoDefault(false);
    m_recordInfo = new QLabel(this);
    m_recordInfo->setObjectName(QStringLiteral("LbRecordInfo"));

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_pause);
    buttons->addWidget(m_record);
    buttons->addWidget(m_recordInfo, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);

    // Unpausing redraws at once, so the plot catches up with polls that arrived while paused.
    connect(m_pause, &QPushButton::toggled, this, [this](bool on) {
        m_pause->setText(on ? QCoreApplication::translate("kemrul::StatusPlot", "Pokračovat")
                            : QCoreApplication::translate("kemrul::StatusPlot", "Pozastavit"));
        if (!on)
            redraw();
    });
    connect(m_record, &QPushButton::toggled, this, &StatusPlot::recordToggled);
}

StatusPlot::~StatusPlot() = default;

bool StatusPlot::paused() const
{
    return m_pause->isChecked();
}

void StatusPlot::endRecording()
{
    m_record->setChecked(false);
}

int StatusPlot::drawnPoints(int line) const
{
    // A line index outside 0..2 reports 0 points.
    return line >= 0 && line < int(PlotLines.size()) ? m_view->series[std::size_t(line)]->count() : 0;
}

void StatusPlot::addPoll(DriverStatusPoll poll)
{
    poll.timeMs = m_clock.elapsed();
    // Histories from different axes are never mixed.
    if (poll.axis != m_axis) {
        // Another axis's driver: its history starts afresh.
        m_history.clear();
        m_axis = poll.axis;
    }
    m_history.add(poll);
    if (m_recorder.recording()) {
        DriverStatusPoll recorded = poll;
        // Recorded times count from the start of recording: a poll at 12500 ms with recording
        // begun at 10000 ms is written as 2500.
        recorded.timeMs = poll.timeMs - m_recordStartMs;
        QString error;
        if (m_recorder.add(recorded, error))
            m_recordInfo->setText(QCoreApplication::translate("kemrul::StatusPlot", "%1 záznamů").arg(m_recorder.lines()));
        else
            stopRecording(error);
    }
    if (!paused())
        redraw();
}

void StatusPlot::redraw()
{
    // x = (sample time - now) / 1000, so a sample taken 3 s ago sits at -3.
    const std::int64_t now = m_clock.elapsed();
    for (std::size_t i = 0; i < PlotLines.size(); ++i) {
        QList<QPointF> points;
        points.reserve(qsizetype(m_history.samples().size()));
        for (const StatusSample &sample : m_history.samples()) {
            const auto &value = sample.*(PlotLines[i].value);
            if (!value)
                continue;
            // The logarithmic TSTEP axis has no 0.
            const double y = i == 2 ? std::max<double>(1.0, double(*value)) : double(*value);
            points.append(QPointF(double(sample.timeMs - now) / 1000.0, y));
        }
        // Each redraw replaces the whole series rather than appending.
        m_view->series[i]->replace(points);
    }
}

void StatusPlot::recordToggled(bool on)
{
    // Unchecking logs and reports the count only if a recording was running; the recorder is
    // stopped in either case.
    if (!on) {
        if (m_recorder.recording()) {
            WriteActivityLog(QStringLiteral("[DRIVER] Záznam stavu ukončen: %1 (%2 záznamů)")
                                 .arg(QDir::toNativeSeparators(m_recorder.path()), QString::number(m_recorder.lines())));
            m_recordInfo->setText(QCoreApplication::translate("kemrul::StatusPlot", "uloženo %1 záznamů").arg(m_recorder.lines()));
        }
        m_recorder.stop();
        return;
    }
    const QString path = prompter().saveFileName(QCoreApplication::translate("kemrul::StatusPlot", "Záznam stavu driveru"),
                                                 QCoreApplication::translate("kemrul::StatusPlot", "CSV (*.csv)|*.csv"),
                                                 QDir::homePath());
    QString error;
    if (path.isEmpty()) {
        // Blocked so that unchecking after a cancelled prompt does not re-enter this handler.
        const QSignalBlocker blocker(m_record);
        m_record->setChecked(false);
        return;
    }
    // ".csv" is appended unless present in any case: "log" becomes "log.csv", while "A.CSV" stays
    // as it is.
    const QString file = path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".csv");
    if (!m_recorder.start(file, error)) {
        stopRecording(error);
        return;
    }
    m_recordStartMs = m_clock.elapsed();
    m_recordInfo->setText(QCoreApplication::translate("kemrul::StatusPlot", "0 záznamů"));
    WriteActivityLog(QStringLiteral("[DRIVER] Záznam stavu do %1").arg(QDir::toNativeSeparators(file)));
}

// Unchecking under a signal blocker skips recordToggled, so a failed recording gets no
// finished-recording log line, only the error box.
void StatusPlot::stopRecording(const QString &why)
{
    m_recorder.stop();
    {
        const QSignalBlocker blocker(m_record);
        m_record->setChecked(false);
    }
    m_recordInfo->setText(QString());
    prompter().message(MessageKind::Error, why);
}

} // namespace kemrul::ui
