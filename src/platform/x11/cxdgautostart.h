#pragma once

#include <QString>

// Start at login through an XDG autostart entry: a desktop file in
// $XDG_CONFIG_HOME/autostart/ whose Exec line starts the program.
class CXdgAutostart
{
public:
    // The argument the entry starts the program with: a start at login shows no window.
    static constexpr char kLoginArgument[] = "--autostart";

    CXdgAutostart(const QString& entryPath, const QString& programPath);
    // The entry of this program in the user's autostart folder.
    static QString defaultEntryPath();

    // Writes the entry; false when it could not be written or the program path can't be one.
    bool add() const;
    // Removes the entry when it starts this program; false when there was none.
    bool remove() const;
    // True when the entry starts this program and is not switched off.
    bool isEnabled() const;

    // The Exec value that starts exactly the program, quoted as the Desktop Entry rules ask.
    static QString execLine(const QString& programPath);
    // The program that an Exec value starts; empty when the value can't be read.
    static QString programOfExecLine(const QString& value);

private:
    QString m_entryPath;
    QString m_programPath;
};
