/*
 * Registers three types with QML under module CTypes 1.0; the ListRules singleton comes from a
 * callback that returns a new CListRules.
 */
#include "qmlbridge/cqmltypes.h"

#include "qmlbridge/clistrules.h"
#include "qmlbridge/cvisiblerowsmodel.h"

#include <QQmlEngine>

void RegisterQmlTypes()
{
    qmlRegisterType<CQmlTypes>("CTypes", 1, 0, "CTypes");
    qmlRegisterType<CVisibleRowsModel>("CTypes", 1, 0, "VisibleRows");
    qmlRegisterSingletonType<CListRules>("CTypes", 1, 0, "ListRules",
                                         [](QQmlEngine*, QJSEngine*) -> QObject* { return new CListRules; });
}
