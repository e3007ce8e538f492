// What start-up leaves alone until it is first needed: the browser engine with the OpenGL stack it
// brings, the music page's media framework and Qt's media library, the sync's network and key store,
// and export's zip library (each in a module of its own). The real program is started and its memory map read once the
// writing window is up.
#include "program_dir_fixture.h"
#include "program_process.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace aurvane;

class LazyLoadingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writingWindowComesUpWithoutEngines();
};

void LazyLoadingTest::writingWindowComesUpWithoutEngines()
{
    test::ProgramDirFixture dir;
    dir.createDatabase({{QStringLiteral("第一章"), QStringLiteral("开头。")}});
    QVERIFY(!test::installProgramCopy(dir.path()).isEmpty());
    QTemporaryDir reports;
    const QString ready = reports.filePath(QStringLiteral("ready"));
    QProcess program;
    test::startProgram(program, dir.path(), {{QStringLiteral("AURVANE_REPORT_READY"), ready}});
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(ready); }, 20000));
    QTest::qWait(300); // what the first events after the window would load
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    ::kill(pid_t(program.processId()), SIGKILL);
    program.waitForFinished(10000);

    const QList<QPair<const char *, const char *>> notYet = {
        {"the browser engine", "libQt6WebEngineCore"},
        // (Qt's GUI library links the small OpenGL dispatch libraries itself; the driver is the cost.)
        {"the OpenGL driver", "_dri.so"},
        {"the compiler behind the software OpenGL driver", "libLLVM"},
        {"the media framework", "libgstreamer-1.0"},
        {"Qt's media backend", "libgstreamermediaplugin"},
        {"Qt's media library", "libQt6Multimedia"},
        {"the sync's network", "libQt6Network"},
        {"the key store", "libqt6keychain"},
        {"export's zip library", "libzip"},
    };
    for (const auto &[what, library] : notYet)
        QVERIFY2(!mapped.contains(library), qPrintable(QStringLiteral("%1 (%2) is loaded at start-up")
                                                           .arg(QLatin1StringView(what), QLatin1StringView(library))));
}

QTEST_MAIN(LazyLoadingTest)
#include "test_lazy_loading.moc"
