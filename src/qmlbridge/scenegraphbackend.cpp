#include "qmlbridge/scenegraphbackend.h"

#include <QDebug>
#include <QFile>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The backend the user named, and the variable that names it; empty when none.
std::pair<QString, const char*> BackendAskedFor()
{
    for (const char* variable : {kQuickBackendVariable, kLegacyQuickBackendVariable}) {
        const QString asked = qEnvironmentVariable(variable);
        if (!asked.isEmpty())
            return {asked, variable};
    }
    return {QString(), nullptr};
}

// Whether the item is a Material ripple. The walk below runs before every
// frame over every item shown: once one ripple is known, its class is
// compared by address rather than by name.
bool IsRipple(const QQuickItem* item)
{
    static const QMetaObject* ripple_type = nullptr;
    if (ripple_type)
        return item->metaObject()->inherits(ripple_type);
    for (const QMetaObject* type = item->metaObject(); type; type = type->superClass()) {
        if (qstrcmp(type->className(), "QQuickMaterialRipple") == 0) {
            ripple_type = type;
            return true;
        }
    }
    return false;
}

// Ripples that show something get their layer; the others stay as they are,
// so a list's resting rows cost no layer memory. Hidden items draw nothing:
// a ripple under one is looked at in the frame that shows it.
void LayerShowingRipples(QQuickItem* item)
{
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children) {
        if (!child->isVisible())
            continue;
        if (IsRipple(child) && (child->property("active").toBool() || child->property("pressed").toBool())) {
            QQmlProperty layer(child, "layer.enabled");
            if (!layer.read().toBool())
                layer.write(true);
        }
        LayerShowingRipples(child);
    }
}

qint64 MonotonicMs()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The probe's standard output goes to the pipe, its input and errors nowhere.
pid_t SpawnWithOutputTo(const QByteArray& program, int output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* const argv[] = {const_cast<char*>(program.constData()), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

} // namespace

QString SceneGraphBackendFor(const QString& renderer)
{
    static const char* const software_rasterisers[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer"};
    if (renderer.trimmed().isEmpty())
        return kSoftwareSceneGraph;
    for (const char* name : software_rasterisers) {
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return kSoftwareSceneGraph;
    }
    return QString();
}

COpenGLProbe::COpenGLProbe(const QString& program)
{
    if (!BackendAskedFor().first.isEmpty())
        return;
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0)
        return;
    m_pid = SpawnWithOutputTo(QFile::encodeName(program), pipe_ends[1]);
    ::close(pipe_ends[1]);
    if (m_pid > 0)
        m_output = pipe_ends[0];
    else
        ::close(pipe_ends[0]);
}

COpenGLProbe::~COpenGLProbe()
{
    End();
}

QString COpenGLProbe::Renderer(int timeout_ms)
{
    if (m_pid <= 0)
        return QString();
    const qint64 deadline = MonotonicMs() + timeout_ms;
    QByteArray output;
    // A driver that hangs, or a probe that says more than a name, is one not to draw with.
    const bool named = ReadOutput(deadline, output) && EndedWell(deadline);
    End();
    return named ? QString::fromUtf8(output).section('\n', 0, 0).trimmed() : QString();
}

bool COpenGLProbe::ReadOutput(qint64 deadline_ms, QByteArray& output)
{
    char bytes[kMaxOutput];
    while (output.size() < kMaxOutput) {
        const qint64 left = deadline_ms - MonotonicMs();
        if (left <= 0)
            return false;
        pollfd readable = {m_output, POLLIN, 0};
        const int ready = ::poll(&readable, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t got = ::read(m_output, bytes, size_t(kMaxOutput - output.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        output.append(bytes, int(got));
    }
    return false;
}

// The output has ended; the process ends with it, or soon after.
bool COpenGLProbe::EndedWell(qint64 deadline_ms)
{
    while (true) {
        int status = 0;
        const pid_t ended = ::waitpid(m_pid, &status, WNOHANG);
        if (ended == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        if (ended < 0 && errno != EINTR)
            return false;
        if (MonotonicMs() >= deadline_ms)
            return false;
        ::usleep(1000);
    }
}

void COpenGLProbe::End()
{
    if (m_output >= 0) {
        ::close(m_output);
        m_output = -1;
    }
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) { }
    m_pid = -1;
}

QString ChooseSceneGraphBackend(COpenGLProbe& probe)
{
    const auto [asked, variable] = BackendAskedFor();
    if (!asked.isEmpty()) {
        // Qt reads the variable itself, unless an earlier choice named a backend.
        QQuickWindow::setSceneGraphBackend(QString());
        qDebug() << kLogSceneGraph << asked << "from" << variable;
        return asked;
    }
    const QString renderer = probe.Renderer();
    const QString backend = SceneGraphBackendFor(renderer);
    QQuickWindow::setSceneGraphBackend(backend);
    qDebug() << kLogSceneGraph << (backend.isEmpty() ? QString("opengl") : backend) << "for" << renderer;
    return backend;
}

void KeepRipplesInPlace(QQuickWindow* window)
{
    if (!window || window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        return;
    // Before each frame's synchronisation: a ripple that turned on since is drawn through its layer from the start.
    QObject::connect(window, &QQuickWindow::afterAnimating, window,
                     [window] { LayerShowingRipples(window->contentItem()); });
}

void DrawOnceHidden(QQuickWindow* window)
{
    if (window->isVisible() || window->handle()
        || window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        return;
    window->create();
    window->grabWindow();
}
