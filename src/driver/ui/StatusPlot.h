#pragma once

#include "driver/StatusHistory.h"

#include <QElapsedTimer>
#include <QWidget>

class QPushButton;
class QLabel;

namespace kemrul::ui {

class StatusChartView;

// The status panel's history: SG_RESULT, CS_ACTUAL and TSTEP of the last minute as a plot fed by
// the dialog's poll, a pause that freezes the picture (the history keeps filling), and "Záznam",
// which records every poll of the shown axis to a CSV file.
class StatusPlot : public QWidget
{
    Q_OBJECT

public:
    explicit StatusPlot(QWidget *parent = nullptr);
    ~StatusPlot() override;

    // One finished poll; its time is taken here.
    void addPoll(DriverStatusPoll poll);
    const StatusHistory &history() const { return m_history; }
    const StatusRecorder &recorder() const { return m_recorder; }
    bool paused() const;
    // Ends a recording under way, as its button does.
    void endRecording();
    // Points drawn per line (SG_RESULT, CS_ACTUAL, TSTEP), for tests.
    int drawnPoints(int line) const;

private:
    void redraw();
    void recordToggled(bool on);
    void stopRecording(const QString &why);

    StatusHistory m_history;
    StatusRecorder m_recorder;
    QElapsedTimer m_clock;
    std::int64_t m_recordStartMs = 0;
    int m_axis = -1;
    StatusChartView *m_view = nullptr;
    QPushButton *m_pause = nullptr;
    QPushButton *m_record = nullptr;
    QLabel *m_recordInfo = nullptr;
};

} // namespace kemrul::ui
