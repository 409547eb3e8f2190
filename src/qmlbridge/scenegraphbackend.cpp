#include "qmlbridge/scenegraphbackend.h"

#include <QDebug>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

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

// Ripples that show something get their layer; the others stay as they are,
// so a list's resting rows cost no layer memory.
void LayerShowingRipples(QQuickItem* item)
{
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children) {
        if (child->inherits("QQuickMaterialRipple")
            && (child->property("active").toBool() || child->property("pressed").toBool())) {
            QQmlProperty layer(child, "layer.enabled");
            if (!layer.read().toBool())
                layer.write(true);
        }
        LayerShowingRipples(child);
    }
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
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(program, QStringList());
}

COpenGLProbe::~COpenGLProbe()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString COpenGLProbe::Renderer(int timeout_ms)
{
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(timeout_ms))
        return QString(); // a driver that hangs is one not to draw with
    if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0)
        return QString();
    // One line; more would be no renderer's name.
    const QByteArray output = m_process.readAllStandardOutput().left(256);
    return QString::fromUtf8(output).section('\n', 0, 0).trimmed();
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
