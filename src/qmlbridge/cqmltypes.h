#pragma once

#include "clipboard/cbdata.h"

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

    // The item record's own numbers, under the names the views read.
    enum DisplayType {
        Urls = CBData::Urls,
        Html = CBData::Html,
        Image = CBData::Image,
        Color = CBData::Color,
        Text = CBData::Text,
        Unknown = CBData::Unknown,
    };
    Q_ENUM(DisplayType)

    enum QuickpasteHideStyle { ItemPasted = 0, FocusLost = 1 };
    Q_ENUM(QuickpasteHideStyle)
};

// Registers CQmlTypes as the QML type CTypes, CVisibleRowsModel as VisibleRows
// and CListRules as the singleton ListRules (module CTypes 1.0), process-wide: the program does it before loading its
// first view, and tests that load views do it too.
void RegisterQmlTypes();
