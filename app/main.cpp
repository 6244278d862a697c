#include "OpenFiles.h"
#include "ProcessSignals.h"
#include "StartOptions.h"
#include "TOVIKApp.h"

int main(int argc, char** argv)
{
    CProcessSignals::IgnoreFileSizeLimit();
    // A site of hundreds of panels holds a descriptor or more each.
    COpenFiles::RaiseLimit();
    if (const std::optional<int> nAnswered = CStartOptions::AnswerAtOnce(argc, argv))
        return *nAnswered;
    CTOVIKApp app(argc, argv);
    app.InitInstance(app.arguments());
    return app.exec();
}
