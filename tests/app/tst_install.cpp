// The program as a user installs it: `cmake --install` of this build into a
// scratch prefix, and the Debian package CPack makes of it, unpacked with
// `dpkg -x` into a scratch root. Both are checked with the desktop's own
// validators and then run from where they were put.
#include "platform/x11/cxdgautostart.h"
#include "qml/programwindow.h"
#include "qmlbridge/scenegraphbackend.h"
#include "support/app/testdesktop.h"
#include "support/app/textrows.h"
#include "support/app/varnekitprocess.h"
#include "support/testfiles.h"
#include "support/xclip.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kAppId = "app.varnekit.Varnekit";
const QList<int> kIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

struct ToolRun
{
    int exit_code = -1;
    QByteArray output; // standard output and error together
};

// Runs a tool to its end; building the package may take a while on a loaded machine.
ToolRun Run(const QString& program, const QStringList& args)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, args);
    ToolRun run;
    if (tool.waitForFinished(240000) && tool.exitStatus() == QProcess::NormalExit)
        run.exit_code = tool.exitCode();
    run.output = tool.readAll();
    return run;
}

// The keys of a desktop file's [Desktop Entry] group.
QHash<QString, QString> DesktopEntry(const QString& path)
{
    QHash<QString, QString> keys;
    bool in_entry = false;
    for (const QString& line : QString::fromUtf8(ReadFile(path)).split('\n')) {
        if (line.startsWith('['))
            in_entry = line == "[Desktop Entry]";
        else if (in_entry && line.contains('='))
            keys.insert(line.section('=', 0, 0), line.section('=', 1));
    }
    return keys;
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void filesInPlaceAndValid_data();
    void filesInPlaceAndValid();
    void packageDeclaresWhatItNeeds();
    void installedProgramRecordsAndRestarts_data();
    void installedProgramRecordsAndRestarts();
    void menuEntryStartsTheProgram();

private:
    void AddPrefixRows();

    TestDesktop m_desktop;
    QTemporaryDir m_scratch;
    // Where `cmake --install` put it, and where the package's /usr was unpacked.
    QString m_prefix;
    QString m_package_prefix;
    QString m_package;
};

void TestInstall::initTestCase()
{
    QVERIFY(m_scratch.isValid());
    m_prefix = m_scratch.filePath("prefix with blanks");
    // By component, as the package does: the build's install_manifest.txt, the
    // list a user uninstalls by, stays theirs.
    const QString manifest = VARNEKIT_BUILD_DIR "/install_manifest.txt";
    const QByteArray users_list = ReadFile(manifest);
    const ToolRun install = Run(CMAKE_COMMAND,
                                {"--install", VARNEKIT_BUILD_DIR, "--prefix", m_prefix, "--component", "Unspecified"});
    QVERIFY2(install.exit_code == 0, install.output.constData());

    const QString packages = m_scratch.filePath("packages");
    const ToolRun cpack = Run(CPACK_COMMAND,
                              {"-G", "DEB", "--config", VARNEKIT_BUILD_DIR "/CPackConfig.cmake", "-B", packages});
    QVERIFY2(cpack.exit_code == 0, cpack.output.constData());
    const QStringList debs = QDir(packages).entryList({"*.deb"}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    m_package = packages + "/" + debs.first();
    const QString root = m_scratch.filePath("root");
    const ToolRun unpack = Run("dpkg", {"-x", m_package, root});
    QVERIFY2(unpack.exit_code == 0, unpack.output.constData());
    m_package_prefix = root + "/usr";
    QCOMPARE(ReadFile(manifest), users_list);

    QVERIFY(m_desktop.Start());
}

void TestInstall::AddPrefixRows()
{
    QTest::addColumn<QString>("prefix");
    // Where the program is once installed: the package's root stands for /.
    QTest::addColumn<QString>("installed");
    QTest::newRow("cmake --install") << m_prefix << m_prefix + "/bin/Varnekit";
    QTest::newRow("Debian package") << m_package_prefix << "/usr/bin/Varnekit";
}

void TestInstall::filesInPlaceAndValid_data()
{
    AddPrefixRows();
}

void TestInstall::filesInPlaceAndValid()
{
    QFETCH(QString, prefix);
    QFETCH(QString, installed);
    QVERIFY(QFileInfo(prefix + "/bin/Varnekit").isExecutable());
    QVERIFY(QFileInfo(prefix + "/libexec/varnekit/VarnekitHelper").isExecutable());
    QVERIFY(QFileInfo(prefix + "/libexec/varnekit/VarnekitGLProbe").isExecutable());
    for (int size : kIconSizes) {
        const QString icon = QString("%1/share/icons/hicolor/%2x%2/apps/%3.png").arg(prefix).arg(size).arg(kAppId);
        QCOMPARE(QImage(icon).size(), QSize(size, size));
    }

    const QString desktop = prefix + "/share/applications/" + kAppId + ".desktop";
    const ToolRun desktop_check = Run("desktop-file-validate", {desktop});
    QVERIFY2(desktop_check.exit_code == 0 && desktop_check.output.isEmpty(), desktop_check.output.constData());
    const QHash<QString, QString> entry = DesktopEntry(desktop);
    QCOMPARE(entry.value("Categories"), QString("Utility;"));
    QCOMPARE(entry.value("StartupNotify"), QString("false"));
    QCOMPARE(entry.value("Icon"), kAppId);
    for (const char* key : {"Name", "GenericName", "Comment"})
        QVERIFY2(!entry.value(key).isEmpty(), key);
    // By its full path: the prefix need not be on PATH.
    QCOMPARE(CXdgAutostart::programOfExecLine(entry.value("Exec")), installed);
    QCOMPARE(entry.value("TryExec"), installed);

    const QString metainfo = prefix + "/share/metainfo/" + kAppId + ".metainfo.xml";
    const ToolRun metainfo_check = Run("appstreamcli", {"validate", "--no-net", metainfo});
    QVERIFY2(metainfo_check.exit_code == 0, metainfo_check.output.constData());
    // The metadata names the desktop entry and the icon that are really there.
    const ToolRun tree_check = Run("appstreamcli", {"validate-tree", "--no-net", prefix});
    QVERIFY2(tree_check.exit_code == 0, tree_check.output.constData());
    const QByteArray metadata = ReadFile(metainfo);
    QVERIFY(metadata.contains("<project_license>"));
    QVERIFY(metadata.contains("<screenshot type=\"default\">"));
    QVERIFY(QFileInfo::exists(prefix + "/share/doc/varnekit/copyright"));
}

void TestInstall::packageDeclaresWhatItNeeds()
{
    const ToolRun fields = Run("dpkg-deb", {"--field", m_package, "Package", "Version", "Depends"});
    QCOMPARE(fields.exit_code, 0);
    QVERIFY2(fields.output.contains("Package: varnekit\n") && fields.output.contains("Version: 1.5.1\n"),
             fields.output.constData());
    // The libraries it links, found by dpkg-shlibdeps, and the QML modules it loads.
    for (const char* package : {"libqt5quick5", "libqt5websockets5", "libprotobuf", "libxtst6",
                                "qml-module-qtquick-controls2", "qml-module-qtgraphicaleffects"})
        QVERIFY2(fields.output.contains(package), package);
}

void TestInstall::installedProgramRecordsAndRestarts_data()
{
    AddPrefixRows();
}

// From where it was installed: it records a copy, its settings put it in the
// start at login by its installed path, and a restart comes back through the
// installed companion to the same program.
void TestInstall::installedProgramRecordsAndRestarts()
{
    QFETCH(QString, prefix);
    const QString program = QFileInfo(prefix + "/bin/Varnekit").canonicalFilePath();
    ProgramHome home;
    home.SkipFirstStart();
    auto first = std::make_unique<VarnekitProcess>(home, QProcessEnvironment(), program);
    QVERIFY2(first->WaitReady(), first->StandardError().constData());
    // The installed OpenGL probe named the test X server's software rasteriser
    // (asked once the main window loads, after the history).
    const QRegularExpression chosen(QRegularExpression::escape(kLogSceneGraph)
                                    + R"( "software" for "(llvmpipe|softpipe))");
    QTRY_VERIFY2_WITH_TIMEOUT(QString::fromUtf8(ReadFile(home.Log())).contains(chosen),
                              ReadFile(home.Log()).constData(), 10000);
    const auto copy = StartXclip("copied into the installed program");
    QVERIFY(copy);

    QVERIFY(ProgramWindow::Xdotool({"key", "ctrl+shift+c"}));
    const QString window = ProgramWindow::WaitShown(first->Pid(), "NORMAL", TestDesktop::kFirstShowTimeoutMs);
    QVERIFY(!window.isEmpty());
    const QPoint dialog = ProgramWindow::Settings::Open(window);
    QVERIFY(!dialog.isNull());
    QVERIFY(ProgramWindow::Click(window, dialog + ProgramWindow::Settings::kRunAtStart));
    QVERIFY(ProgramWindow::WaitSettled(window));
    // Another theme asks for a restart.
    QVERIFY(ProgramWindow::Click(window, dialog + ProgramWindow::Settings::kDarkRadio));
    QVERIFY(ProgramWindow::WaitSettled(window));
    QVERIFY(ProgramWindow::Click(window, dialog + ProgramWindow::Settings::kOkButton));
    QVERIFY2(first->WaitForExit() == 0, first->StandardError().right(3000).constData());

    const QString autostart = home.Path() + "/.config/autostart/varnekit.desktop";
    QCOMPARE(CXdgAutostart::programOfExecLine(DesktopEntry(autostart).value("Exec")), program);
    RestartedInstance second;
    QVERIFY(second.WaitReady(home, first->Pid(), 2));
    QCOMPARE(QFileInfo(QString("/proc/%1/exe").arg(second.pid)).canonicalFilePath(), program);
    QVERIFY(second.End());
    QCOMPARE(HistoryTexts(home.HistoryFile()).value(0), QString("copied into the installed program"));
}

// The menu entry of the prefix (not on PATH) started as the desktop starts it.
void TestInstall::menuEntryStartsTheProgram()
{
    const QString program = QFileInfo(m_prefix + "/bin/Varnekit").canonicalFilePath();
    ProgramHome home;
    home.SkipFirstStart();
    QProcess gio;
    gio.setProcessEnvironment(home.Environment());
    // The program outlives gio: it must not write into a pipe nobody reads.
    gio.setStandardOutputFile(QProcess::nullDevice());
    gio.setStandardErrorFile(QProcess::nullDevice());
    gio.start("gio", {"launch", m_prefix + "/share/applications/" + kAppId + ".desktop"});
    QVERIFY(gio.waitForFinished(10000));
    QCOMPARE(gio.exitCode(), 0);
    RestartedInstance started;
    QVERIFY(started.WaitReady(home, 0, 1));
    QCOMPARE(QFileInfo(QString("/proc/%1/exe").arg(started.pid)).canonicalFilePath(), program);
    QVERIFY(started.End());
}

QTEST_MAIN(TestInstall)
#include "tst_install.moc"
