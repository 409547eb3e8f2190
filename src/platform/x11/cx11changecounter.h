#pragma once

#include <QObject>

// Counts the changes of the clipboard's content: every new owner of the
// CLIPBOARD selection, other programs' and our own, is one change; the PRIMARY
// selection is not watched, and an owner that exits leaves no new content, so
// it is no change. Whoever records the clipboard compares counts, so a change
// is recorded once however often it is looked at.
class CX11ChangeCounter : public QObject
{
    Q_OBJECT
public:
    explicit CX11ChangeCounter(QObject* parent = nullptr);

    qint64 count() const { return m_count; }

signals:
    // The count has just grown.
    void counted();

private:
    void onClipboardChanged(int mode);
    bool clipboardHasOwner() const;

    qint64 m_count = 0;
};
