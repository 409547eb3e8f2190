#include "qmlbridge/scenegraphbackend.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kProbe = VARNEKIT_BUNDLE_DIR "/" VARNEKIT_COMPANION_DIR "/VarnekitGLProbe";

// Sets an environment variable for as long as it lives, then puts back what was there.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const QByteArray& value)
        : m_name(name)
        , m_was_set(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_was_set)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    bool m_was_set;
    QByteArray m_old;
};

// The processes this one started that are still there (zombies included), by program path.
QStringList ChildPrograms()
{
    QStringList programs;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status("/proc/" + pid + "/status");
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("PPid:") && line.mid(5).trimmed() == self.toLatin1())
                programs << QFileInfo("/proc/" + pid + "/exe").symLinkTarget() + " (" + pid + ")";
        }
    }
    return programs;
}

// Resident memory of this process, in KiB.
qint64 ResidentKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace

// The scene graph backend for the display's OpenGL: the decision by renderer
// name, the probe on the test's own X server (Mesa's software OpenGL), and the
// window drawn with what was chosen.
class TestSceneGraphBackend : public QObject
{
    Q_OBJECT
private slots:
    void backendForRenderer_data();
    void backendForRenderer();
    void probeNamesThisDisplaysRenderer();
    void probeWithoutOpenGLNamesNone_data();
    void probeWithoutOpenGLNamesNone();
    void probeThatNeverAnswersIsEnded_data();
    void probeThatNeverAnswersIsEnded();
    void environmentWins_data();
    void environmentWins();
    // Last: once a window is made, the backend is fixed for the process.
    void chosenBackendDrawsTheWindows();
};

void TestSceneGraphBackend::backendForRenderer_data()
{
    QTest::addColumn<QString>("renderer");
    QTest::addColumn<QString>("backend");
    QTest::newRow("llvmpipe") << "llvmpipe (LLVM 15.0.6, 256 bits)"
                              << "software";
    QTest::newRow("softpipe") << "softpipe"
                              << "software";
    QTest::newRow("swrast") << "Gallium 0.4 on swrast"
                            << "software";
    QTest::newRow("classic software rasterizer") << "Software Rasterizer"
                                                 << "software";
    QTest::newRow("zink on lavapipe") << "zink (llvmpipe (LLVM 15.0.6, 256 bits))"
                                      << "software";
    QTest::newRow("no OpenGL") << ""
                               << "software";
    QTest::newRow("Intel") << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"
                           << "";
    // Mesa's AMD driver names LLVM too, and is a graphics processor all the same.
    QTest::newRow("AMD") << "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)"
                         << "";
    QTest::newRow("NVIDIA") << "NVIDIA GeForce RTX 3060/PCIe/SSE2"
                            << "";
    QTest::newRow("virtual machine's host GPU") << "virgl (AMD Radeon RX 580)"
                                                << "";
}

void TestSceneGraphBackend::backendForRenderer()
{
    QFETCH(QString, renderer);
    QFETCH(QString, backend);
    QCOMPARE(SceneGraphBackendFor(renderer), backend);
}

void TestSceneGraphBackend::probeNamesThisDisplaysRenderer()
{
    COpenGLProbe probe(kProbe);
    const QString renderer = probe.Renderer();
    QVERIFY2(renderer.contains("llvmpipe") || renderer.contains("softpipe"), qPrintable(renderer));
    QCOMPARE(SceneGraphBackendFor(renderer), QString(kSoftwareSceneGraph));
}

void TestSceneGraphBackend::probeWithoutOpenGLNamesNone_data()
{
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QByteArray>("display");
    QTest::newRow("no probe program") << QString(kProbe + ".missing") << qgetenv("DISPLAY");
    QTest::newRow("no X server there") << kProbe << QByteArray(":4711");
    QTest::newRow("not a program") << QString(VARNEKIT_BUNDLE_DIR "/" VARNEKIT_COMPANION_DIR) << qgetenv("DISPLAY");
}

void TestSceneGraphBackend::probeWithoutOpenGLNamesNone()
{
    QFETCH(QString, probe);
    QFETCH(QByteArray, display);
    const ScopedVariable on_display("DISPLAY", display);
    COpenGLProbe opengl(probe);
    QCOMPARE(opengl.Renderer(), QString());
}

void TestSceneGraphBackend::probeThatNeverAnswersIsEnded_data()
{
    QTest::addColumn<QString>("probe");
    QTest::newRow("spins") << QString(TEST_PROGRAM_DIR "/glprobespins");
    QTest::newRow("writes without end") << QString(TEST_PROGRAM_DIR "/glprobechatty");
}

// The start goes on once the probe's time is up, the probe is killed and reaped
// rather than left running for the session, and its output is not taken in.
void TestSceneGraphBackend::probeThatNeverAnswersIsEnded()
{
    QFETCH(QString, probe);
    constexpr int kTimeoutMs = 500;
    QCOMPARE(ChildPrograms(), QStringList());
    const qint64 resident_before = ResidentKiB();
    QElapsedTimer clock;
    clock.start();
    {
        COpenGLProbe opengl(probe);
        QCOMPARE(opengl.Renderer(kTimeoutMs), QString());
        QVERIFY2(clock.elapsed() < kTimeoutMs + 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(ChildPrograms(), QStringList());
    }
    // What half a second of a chatty probe's output would take, had it been read.
    QVERIFY2(ResidentKiB() - resident_before < 16 * 1024, qPrintable(QString::number(ResidentKiB() - resident_before)));
}

void TestSceneGraphBackend::environmentWins_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    // Qt takes any other name for its OpenGL scene graph (warning that it has no such plug-in).
    QTest::newRow("OpenGL asked for") << QByteArray(kQuickBackendVariable) << QByteArray("opengl");
    QTest::newRow("software asked for") << QByteArray(kQuickBackendVariable) << QByteArray("software");
    QTest::newRow("older variable") << QByteArray(kLegacyQuickBackendVariable) << QByteArray("opengl");
}

void TestSceneGraphBackend::environmentWins()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    const ScopedVariable asked(variable.constData(), value);
    COpenGLProbe probe(kProbe);
    QCOMPARE(ChooseSceneGraphBackend(probe), QString::fromLatin1(value));
}

void TestSceneGraphBackend::chosenBackendDrawsTheWindows()
{
    QVERIFY(qEnvironmentVariableIsEmpty(kQuickBackendVariable));
    COpenGLProbe probe(kProbe);
    QCOMPARE(ChooseSceneGraphBackend(probe), QString(kSoftwareSceneGraph));
    QQuickWindow window;
    window.resize(120, 80);
    QSignalSpy drawn(&window, &QQuickWindow::frameSwapped);
    window.show();
    QVERIFY(drawn.wait(20000));
    QCOMPARE(window.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
}

QTEST_MAIN(TestSceneGraphBackend)
#include "tst_scenegraphbackend.moc"
