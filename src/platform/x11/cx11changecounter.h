#pragma once

#include <QObject>

// Counts the changes of the clipboard's content, as the original pasteboard's
// change count does: every new owner of the CLIPBOARD selection, other
// programs' and our own, is one change; the PRIMARY selection is not watched.
class CX11ChangeCounter : public QObject
{
    Q_OBJECT
public:
    explicit CX11ChangeCounter(QObject* parent = nullptr);

    qint64 count() const { return m_count; }

private:
    void onClipboardChanged(int mode);
    bool clipboardHasOwner() const;

    qint64 m_count = 0;
};
