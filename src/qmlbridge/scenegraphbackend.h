#pragma once

#include <QString>

#include <sys/types.h>

class QQuickWindow;

// Qt Quick draws with OpenGL unless told otherwise. Where OpenGL is itself drawn
// by the processor (Mesa's llvmpipe, softpipe, swrast), every first frame waits
// for LLVM to compile the scene graph's shaders and the driver costs tens of
// MiB; Qt Quick's software scene graph draws the same views at once. So the
// backend is chosen at start from the display's OpenGL renderer.

// The log text of the choice, followed by the backend and what it came from.
constexpr char kLogSceneGraph[] = "scene graph backend:";
// Qt's name of its software scene graph.
constexpr char kSoftwareSceneGraph[] = "software";
// The variables through which a user picks the backend; they win over the choice.
constexpr char kQuickBackendVariable[] = "QT_QUICK_BACKEND";
constexpr char kLegacyQuickBackendVariable[] = "QMLSCENE_DEVICE";

// The backend for an OpenGL renderer name (GL_RENDERER): "software" for a
// software rasteriser or none at all (empty), "" (Qt's OpenGL one) otherwise.
QString SceneGraphBackendFor(const QString& renderer);

// The renderer of the display's direct OpenGL as the probe program names it,
// in a process of its own, so the driver never loads into this one. It starts
// at once (unless the user named a backend) and is waited for when read. A
// probe that hangs or talks on is ended when its time is up, and no more of
// its output is read than a renderer's name takes.
class COpenGLProbe
{
public:
    explicit COpenGLProbe(const QString& program);
    ~COpenGLProbe();
    COpenGLProbe(const COpenGLProbe&) = delete;
    COpenGLProbe& operator=(const COpenGLProbe&) = delete;

    // Empty when the probe named no renderer within timeout_ms; the probe is gone afterwards.
    QString Renderer(int timeout_ms = 3000);

    // The most of the probe's output that is read.
    static constexpr int kMaxOutput = 256;

private:
    // Reads the output up to its end, kMaxOutput bytes or the deadline; false unless its end came.
    bool ReadOutput(qint64 deadline_ms, QByteArray& output);
    // True when the probe ended by itself with code 0 before the deadline.
    bool EndedWell(qint64 deadline_ms);
    // Kills the probe if it still runs and reaps it.
    void End();

    pid_t m_pid = -1;
    int m_output = -1;
};

// Sets the backend of this process's Qt Quick windows, before the first one is
// made: the user's when the environment names one, else the one for the
// renderer the probe names. Logs and returns the backend in use ("" for OpenGL).
QString ChooseSceneGraphBackend(COpenGLProbe& probe);

// Material's ripples add scene graph nodes while they animate, and the software
// scene graph draws nodes added that way at the window's corner, unclipped.
// Drawn through a layer of its own, a ripple is its own origin and clip: from
// its first hover or press on, every ripple of the window gets one. On any
// other scene graph this does nothing.
void KeepRipplesInPlace(QQuickWindow* window);

// On the software scene graph, makes the hidden window's platform window and
// draws the window into it once, so that its first show only maps what is
// drawn already: as fast as any later show. Does nothing to a window shown or
// made before, or on any other scene graph (which would draw through a
// context of its own and keep nothing).
void DrawOnceHidden(QQuickWindow* window);
