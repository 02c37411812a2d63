#include "driver/StatusHistory.h"

#include "support/FullDisk.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace kemrul;

namespace {

DriverStatusPoll pollAt(std::int64_t timeMs, std::int64_t sg)
{
    DriverStatusPoll poll;
    poll.timeMs = timeMs;
    poll.axis = 1;
    poll.values[std::size_t(statusRowIndex("LbsgResult"))] = sg;
    poll.values[std::size_t(statusRowIndex("LbTStep"))] = 1000 + sg;
    return poll;
}

QList<QByteArray> fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TEST(StatusHistory, KeepsTheLastMinuteOfFigures)
{
    StatusHistory history;
    for (std::int64_t t = 0; t <= 90000; t += 100)
        history.add(pollAt(t, t / 100));
    ASSERT_FALSE(history.samples().empty());
    EXPECT_EQ(history.samples().front().timeMs, 30000);
    EXPECT_EQ(history.samples().back().timeMs, 90000);
    EXPECT_EQ(history.samples().size(), 601u);
    EXPECT_EQ(history.samples().back().sgResult, 900);
    EXPECT_EQ(history.samples().back().tstep, 1900);
    // CS_ACTUAL never answered: missing, not 0.
    EXPECT_EQ(history.samples().back().csActual, std::nullopt);
}

// Every poll is on disk as soon as it is added: another reader sees it while recording goes on.
TEST(StatusRecorder, WritesEachPollThroughAsItComes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.csv");
    StatusRecorder recorder;
    QString error;
    ASSERT_TRUE(recorder.start(path, error)) << error.toStdString();
    for (int i = 0; i < 120; ++i) {
        ASSERT_TRUE(recorder.add(pollAt(i * 100, i), error));
        if (i == 59) {
            const auto lines = fileLines(path);
            ASSERT_EQ(lines.size(), 61);
            EXPECT_EQ(lines[0], DriverStatusCsvHeader().toUtf8());
            EXPECT_TRUE(lines[60].startsWith("5900,Y,")) << lines[60].toStdString();
        }
    }
    EXPECT_EQ(recorder.lines(), 120);
    recorder.stop();
    EXPECT_EQ(fileLines(path).size(), 121);
    EXPECT_FALSE(recorder.add(pollAt(0, 0), error)); // stopped: nothing more goes in
    EXPECT_EQ(fileLines(path).size(), 121);
}

TEST(StatusRecorder, AFileThatCannotBeWrittenIsToldAndStopsTheRecording)
{
    QTemporaryDir dir;
    StatusRecorder recorder;
    QString error;
    EXPECT_FALSE(recorder.start(dir.filePath("no/such/folder/rec.csv"), error));
    EXPECT_TRUE(error.contains("rec.csv")) << error.toStdString();
    EXPECT_FALSE(recorder.recording());

    if (QFile::exists("/dev/full")) {
        error.clear();
        // A device that takes no byte: refused, and the recording stops.
        EXPECT_FALSE(recorder.start("/dev/full", error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(recorder.recording());
    }

    // Opening a FIFO for writing waits for a reader that never comes: refused at once.
    const QString fifo = dir.filePath("rec-fifo.csv");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::promise<void> returned;
    // Should the open wait after all, a late reader ends the wait, so the test fails instead of hanging.
    std::thread rescuer([&fifo, done = returned.get_future()] {
        if (done.wait_for(std::chrono::seconds(3)) == std::future_status::ready)
            return;
        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        done.wait();
        if (reader >= 0)
            ::close(reader);
    });
    error.clear();
    const bool started = recorder.start(fifo, error);
    recorder.stop();
    returned.set_value();
    rescuer.join();
    EXPECT_FALSE(started);
    EXPECT_TRUE(error.contains("rec-fifo.csv")) << error.toStdString();
    EXPECT_FALSE(recorder.recording());
}

// A disk that fills up while recording: the recording stops and says so, and the file keeps
// whole lines, so it still reads as CSV.
TEST(StatusRecorder, AWriteThatFailsMidwayStopsTheRecordingAndKeepsWholeLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rec.csv");
    StatusRecorder recorder;
    QString error;
    ASSERT_TRUE(recorder.start(path, error)) << error.toStdString();
    const qint64 header = QFileInfo(path).size();
    const qint64 line = DriverStatusCsvLine(pollAt(1000, 10)).toUtf8().size() + 1;
    int added = 0;
    {
        // Room for two and a half more lines.
        const test::FileSizeLimit limit(rlim_t(header + 2 * line + line / 2));
        ASSERT_TRUE(limit.active());
        while (added < 100 && recorder.add(pollAt(1000 + added * 100, 10 + added), error))
            ++added;
    }
    EXPECT_EQ(added, 2);
    EXPECT_TRUE(error.contains("rec.csv")) << error.toStdString();
    EXPECT_FALSE(recorder.recording());
    const auto lines = fileLines(path);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], DriverStatusCsvHeader().toUtf8());
    EXPECT_TRUE(lines[2].startsWith("1100,Y,")) << lines[2].toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith('\n'));
}
