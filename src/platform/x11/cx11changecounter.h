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
    // True when the X server announces every new owner (XFixes 2 or later), as
    // Qt then passes on: the count follows those announcements alone.
    static bool newOwnersAnnounced();

public slots:
    // Where new owners are not announced: counts a change when another program
    // has taken the clipboard since the last look. A program that copies again
    // while it still owns the clipboard goes unseen here.
    void lookForNewOwner();

signals:
    // The count has just grown.
    void counted();

private:
    void onClipboardChanged(int mode);
    void countChange();
    bool clipboardHasOwner() const;
    unsigned long currentOwner() const;

    qint64 m_count = 0;
    // The owner's window at the last change or look; 0 for none.
    unsigned long m_owner = 0;
};
