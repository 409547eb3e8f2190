#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <memory>

// A copy in another program: xclip owns a selection until another program takes
// it over, or until the object ends it.
class XclipOwner : public QProcess
{
public:
    XclipOwner() = default;
    ~XclipOwner() override;
    XclipOwner(const XclipOwner&) = delete;
    XclipOwner& operator=(const XclipOwner&) = delete;

    // Waits until another program has read the copy: xclip has handed its data out
    // once (a question for the targets alone does not count).
    bool WaitRead(int timeout_ms = 10000);
};

// Starts xclip owning a selection ("clipboard" or "primary") that holds data as
// the given target (xclip's own text targets when empty); null when xclip did not
// start. It returns at once: a test waits for whoever should see the copy.
std::unique_ptr<XclipOwner> StartXclip(const QByteArray& data, const QString& target = QString(),
                                       const QString& selection = "clipboard");
