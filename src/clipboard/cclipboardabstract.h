#pragma once

#include <QClipboard>
#include <QImage>
#include <QObject>

class QMimeData;

// The one object that reads and writes the system clipboard; the platform
// subclass detects changes and emits changed().
class CClipboardAbstract : public QObject
{
    Q_OBJECT
public:
    explicit CClipboardAbstract(QObject* parent = nullptr);

    // The clipboard's current data, owned by the clipboard; may be null.
    QMimeData* mimeData();
    // Takes ownership of mime; roll2top marks it so the main list goes to its first row.
    void setMimeData(QMimeData* mime, bool roll2top);
    void setText(const QString& text, bool roll2top);
    void setImg(const QImage& img, bool roll2top);
    void setHtml(const QString& html, bool roll2top);
    // Takes ownership of mime and puts it on the selection that X11 programs
    // paste with Shift+Insert or the middle button (PRIMARY), where there is one;
    // null leaves nothing selected.
    void setSelectionMimeData(QMimeData* mime);
    // A copy of that selection as it is now, for giving it back later; null when
    // nothing is selected. Formats past the first kMaxSelectionCopyBytes are left out.
    QMimeData* copySelection();
    static constexpr qint64 kMaxSelectionCopyBytes = 16 * 1024 * 1024;

signals:
    void changed(QClipboard::Mode mode = QClipboard::Clipboard);
};
