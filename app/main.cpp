#include "TOVIKApp.h"

int main(int argc, char** argv)
{
    CTOVIKApp app(argc, argv);
    app.InitInstance(app.arguments());
    return app.exec();
}
