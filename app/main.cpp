#include "ProcessSignals.h"
#include "TOVIKApp.h"

int main(int argc, char** argv)
{
    CProcessSignals::IgnoreFileSizeLimit();
    CTOVIKApp app(argc, argv);
    app.InitInstance(app.arguments());
    return app.exec();
}
