#pragma once

#include <QObject>

// The enumerations shared by the native code and the views (QML type CTypes 1.0).
// Their values are stored in history files and settings: never renumber them.
class CQmlTypes : public QObject
{
    Q_OBJECT
public:
    explicit CQmlTypes(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    enum DisplayType { Urls = 0, Html = 1, Image = 2, Color = 3, Text = 4, Unknown = 5 };
    Q_ENUM(DisplayType)

    enum QuickpasteHideStyle { ItemPasted = 0, FocusLost = 1 };
    Q_ENUM(QuickpasteHideStyle)
};
