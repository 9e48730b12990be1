// The program's memory against a minimal Qt program holding the same text in one QPlainTextEdit,
// each measured in a process of its own (this benchmark program run again as a child), the two
// kinds alternating round by round in one run:
// - the transcript window with a transcript of 1,000,000 timecodes (about 30 MB) open, coloured
//   and its video playing, against a shown QPlainTextEdit holding the same text;
// - then, in the same window, 800 typed keys and 20 pastes with the timers running between them
//   and the colouring done after them, as growth over the opened figure;
// - the window with an empty document against an empty shown QPlainTextEdit.
// Each figure is given twice: the resident size (VmRSS of /proc/self/status) and the heap's bytes
// in use by mallinfo2 (blocks handed out, mapped ones included), which leaves out the free memory
// the allocator keeps for reuse. Medians and p95 over the rounds (VERBEXA_BENCH_MEMORY_ROUNDS, 3
// unless set); the window's ratios are to the plain program's median of the same run.
#include "BenchMediaFile.h"
#include "colouring/TranscriptColouring.h"
#include "document/MediaReference.h"
#include "document/TranscriptDocument.h"
#include "editing/TranscriptField.h"
#include "media/RemoteCommand.h"
#include "transcript/TranscriptContent.h"
#include "window/TranscriptWindow.h"
#include "window/WindowRemoteCommands.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QKeyEvent>
#include <QMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kTimecodes = 1000000;
constexpr int kTypedKeys = 800;
constexpr int kPastes = 20;
const char* const kChildMode = "VERBEXA_BENCH_MEMORY_CHILD";
const char* const kChildOut = "VERBEXA_BENCH_MEMORY_OUT";

// The transcript of the window benchmarks: one timecode at the start of each line.
QString transcript()
{
    return windowBenchTranscript(kTimecodes);
}

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

double inUseMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

void settle(int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

void waitForTheColouring(TranscriptWindow& window)
{
    QElapsedTimer waited;
    waited.start();
    while (window.colouring().styleTimer().isActive() && waited.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

void typeKey(QWidget* field, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(field, &release);
}

using Figures = QMap<QString, double>;

void record(Figures& figures, const QString& name)
{
    figures[name + QStringLiteral("_rss_mib")] = residentMiB();
    figures[name + QStringLiteral("_inuse_mib")] = inUseMiB();
}

// The plain program: one shown QPlainTextEdit holding the text, as the window's field is set up.
Figures runPlain(bool empty)
{
    Figures figures;
    record(figures, QStringLiteral("start"));
    auto field = std::make_unique<QPlainTextEdit>();
    field->setLineWrapMode(QPlainTextEdit::NoWrap);
    field->resize(800, 600);
    field->setPlainText(empty ? QString() : transcript());
    field->show();
    settle(500);
    record(figures, QStringLiteral("open"));
    // The process ends right after the figures: nothing is torn down.
    (void)field.release();
    return figures;
}

Figures runWindow(bool empty)
{
    Figures figures;
    record(figures, QStringLiteral("start"));
    auto document = std::make_unique<TranscriptDocument>();
    if (!empty) {
        document->setTranscript(TranscriptContent::fromString(transcript()));
        document->setMedia(
            MediaReference::newFileReference(QFileInfo(windowBenchVideo().path), std::nullopt));
    }
    TranscriptWindow::Options options;
    options.media.player.audioOutput = false;
    // The process ends right after the figures: nothing is torn down.
    TranscriptWindow* window = new TranscriptWindow(std::move(document), options);
    window->resize(1000, 700);
    window->show();
    waitForTheColouring(*window);
    if (!empty)
        window->commands().doRemoteCommand(RemoteCommand(10));
    settle(500);
    record(figures, QStringLiteral("open"));
    if (empty)
        return figures;

    TranscriptField* field = window->transcriptField();
    field->moveCursor(QTextCursor::Start);
    for (int i = 0; i < 20; ++i)
        field->moveCursor(QTextCursor::Down);
    // The timers run between keys and pastes as between a typist's, the colouring parsing along.
    for (int i = 0; i < kTypedKeys; ++i) {
        typeKey(field, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::processEvents(QEventLoop::AllEvents, 30);
    }
    waitForTheColouring(*window);
    settle(500);
    record(figures, QStringLiteral("typed"));
    QApplication::clipboard()->setText(
        QStringLiteral("[01:02:03.04] pasted words of a speaker\n[01:02:05.00] and more of them\n")
            .repeated(10));
    for (int i = 0; i < kPastes; ++i) {
        field->pastePlainText();
        settle(100);
    }
    waitForTheColouring(*window);
    if (qEnvironmentVariableIsSet("VERBEXA_BENCH_MEMORY_MALLOC_INFO"))
        malloc_info(0, stderr);
    settle(500);
    record(figures, QStringLiteral("edited"));
    return figures;
}

// A child's figures, or empty when it failed.
Figures runChild(const QString& mode)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("figures"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildMode), mode);
    env.insert(QString::fromLatin1(kChildOut), out);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--benchmark_filter=^BM_MemoryChild/")});
    if (!child.waitForFinished(1200000) || child.exitCode() != 0)
        return {};
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Figures figures;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split('=');
        if (parts.size() == 2)
            figures[QString::fromLatin1(parts[0])] = parts[1].toDouble();
    }
    return figures;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double p95(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, (values.size() * 95 + 99) / 100 - 1)];
}

int rounds()
{
    bool ok = false;
    const int count = qEnvironmentVariableIntValue("VERBEXA_BENCH_MEMORY_ROUNDS", &ok);
    return ok && count > 0 ? count : 3;
}

// Runs the plain and the window child alternately and gives the figures of each as counters.
void compare(benchmark::State& state, const QString& plainMode, const QString& windowMode,
             const QStringList& windowFigures)
{
    std::vector<double> plainRss, plainInUse;
    QMap<QString, std::vector<double>> window;
    for (auto _ : state) {
        for (int round = 0; round < rounds(); ++round) {
            Figures plain, ours;
            // Alternating which goes first, so that neither always meets the machine as the other left it.
            if (round % 2 == 0) {
                plain = runChild(plainMode);
                ours = runChild(windowMode);
            } else {
                ours = runChild(windowMode);
                plain = runChild(plainMode);
            }
            if (plain.isEmpty() || ours.isEmpty()) {
                state.SkipWithError("a child failed (no video, or it crashed)");
                return;
            }
            plainRss.push_back(plain.value(QStringLiteral("open_rss_mib")));
            plainInUse.push_back(plain.value(QStringLiteral("open_inuse_mib")));
            for (const QString& name : windowFigures)
                window[name].push_back(ours.value(name));
        }
    }
    state.counters["plain_rss_mib"] = median(plainRss);
    state.counters["plain_rss_p95"] = p95(plainRss);
    state.counters["plain_inuse_mib"] = median(plainInUse);
    for (auto it = window.cbegin(); it != window.cend(); ++it) {
        state.counters[it.key().toStdString()] = median(it.value());
        state.counters[QString(it.key() + QStringLiteral("_p95")).toStdString()] = p95(it.value());
    }
    const double plain = median(plainRss);
    if (plain > 0)
        state.counters["ratio_rss"] = median(window.value(QStringLiteral("open_rss_mib"))) / plain;
}

void BM_MemoryWindow30MBAgainstPlainQt(benchmark::State& state)
{
    if (!windowBenchVideo().ok) {
        state.SkipWithError("no video");
        return;
    }
    compare(state, QStringLiteral("plain"), QStringLiteral("window"),
            {QStringLiteral("open_rss_mib"), QStringLiteral("open_inuse_mib"),
             QStringLiteral("typed_growth_rss_mib"), QStringLiteral("typed_growth_inuse_mib"),
             QStringLiteral("edited_growth_rss_mib"), QStringLiteral("edited_growth_inuse_mib")});
}
BENCHMARK(BM_MemoryWindow30MBAgainstPlainQt)->Iterations(1)->Unit(benchmark::kSecond);

void BM_MemoryEmptyWindowAgainstPlainQt(benchmark::State& state)
{
    compare(state, QStringLiteral("plain-empty"), QStringLiteral("window-empty"),
            {QStringLiteral("open_rss_mib"), QStringLiteral("open_inuse_mib")});
}
BENCHMARK(BM_MemoryEmptyWindowAgainstPlainQt)->Iterations(1)->Unit(benchmark::kSecond);

// The child's side: measures one mode and writes its figures; does nothing unless run as a child.
void BM_MemoryChild(benchmark::State& state)
{
    const QString mode = qEnvironmentVariable(kChildMode);
    for (auto _ : state) {
        if (mode.isEmpty())
            continue;
        Figures figures = mode.startsWith(QStringLiteral("plain"))
                              ? runPlain(mode.endsWith(QStringLiteral("empty")))
                              : runWindow(mode.endsWith(QStringLiteral("empty")));
        const double open = figures.value(QStringLiteral("open_rss_mib"));
        const double openInUse = figures.value(QStringLiteral("open_inuse_mib"));
        if (figures.contains(QStringLiteral("typed_rss_mib"))) {
            figures[QStringLiteral("typed_growth_rss_mib")] =
                figures.value(QStringLiteral("typed_rss_mib")) - open;
            figures[QStringLiteral("typed_growth_inuse_mib")] =
                figures.value(QStringLiteral("typed_inuse_mib")) - openInUse;
            figures[QStringLiteral("edited_growth_rss_mib")] =
                figures.value(QStringLiteral("edited_rss_mib")) - open;
            figures[QStringLiteral("edited_growth_inuse_mib")] =
                figures.value(QStringLiteral("edited_inuse_mib")) - openInUse;
        }
        QFile file(qEnvironmentVariable(kChildOut));
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        for (auto it = figures.cbegin(); it != figures.cend(); ++it)
            file.write(it.key().toLatin1() + '=' + QByteArray::number(it.value(), 'f', 2) + '\n');
        file.close();
        // The windows and the text go with the process: tearing them down is not measured.
        std::_Exit(0);
    }
}
BENCHMARK(BM_MemoryChild)->Iterations(1);

} // namespace
