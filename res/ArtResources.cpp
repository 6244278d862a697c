#include "ArtResources.h"

QString CArtResources::PanelPath()
{
    return QStringLiteral(":/res/panel.png");
}

QString CArtResources::IconPath()
{
    return QStringLiteral(":/res/icon.png");
}
