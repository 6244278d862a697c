#include "TOVIKApp.h"

int main(int argc, char** argv)
{
    CTOVIKApp app(argc, argv);
    if (!app.InitInstance(app.arguments()))
        return 1;
    return app.exec();
}
