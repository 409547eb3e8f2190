#include "qmlbridge/cqmltypes.h"

#include <QQmlEngine>

void RegisterQmlTypes()
{
    qmlRegisterType<CQmlTypes>("CTypes", 1, 0, "CTypes");
}
