#include "qmlbridge/scenegraphbackend.h"

#include <QDebug>
#include <QProcess>
#include <QQuickWindow>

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

QString ProbeOpenGLRenderer(const QString& probe_program, int timeout_ms)
{
    QProcess probe;
    probe.setStandardErrorFile(QProcess::nullDevice());
    probe.start(probe_program, QStringList());
    if (!probe.waitForFinished(timeout_ms)) {
        // A driver that hangs is one not to draw with.
        probe.kill();
        probe.waitForFinished();
        return QString();
    }
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QString();
    // One line; more would be no renderer's name.
    return QString::fromUtf8(probe.readAllStandardOutput().left(256)).section('\n', 0, 0).trimmed();
}

QString ChooseSceneGraphBackend(const QString& probe_program)
{
    for (const char* variable : {kQuickBackendVariable, kLegacyQuickBackendVariable}) {
        const QString asked = qEnvironmentVariable(variable);
        if (!asked.isEmpty()) {
            // Qt reads the variable itself, unless an earlier choice named a backend.
            QQuickWindow::setSceneGraphBackend(QString());
            qDebug() << kLogSceneGraph << asked << "from" << variable;
            return asked;
        }
    }
    const QString renderer = ProbeOpenGLRenderer(probe_program);
    const QString backend = SceneGraphBackendFor(renderer);
    QQuickWindow::setSceneGraphBackend(backend);
    qDebug() << kLogSceneGraph << (backend.isEmpty() ? QString("opengl") : backend) << "for" << renderer;
    return backend;
}
