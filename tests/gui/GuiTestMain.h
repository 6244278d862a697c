#pragma once

#include "TOVIKApp.h"

#include <QStandardPaths>
#include <QTest>

#include <functional>

// The session of the application object the window tests run in.
inline CSession& AppSession()
{
    return CTOVIKApp::Instance()->Session();
}

// Changes the record of the key at nIndex in the window's project, as the
// key dialog's Save would hand it back.
inline void EditKey(int nIndex, const std::function<void(CKeyRecord&)>& fnEdit)
{
    CKeyRecord record = AppSession().m_document.Key(nIndex);
    fnEdit(record);
    AppSession().m_document.ReplaceKey(nIndex, record);
}

// Window tests run inside the real application object, which owns the
// session: the language, the port and the busy flag.
#define DELVA_GUI_TEST_MAIN(TestObject)                                                                      \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                            \
        CTOVIKApp app(argc, argv);                                                                           \
        /* ctest gives each program a settings folder of its own; run by */                                 \
        /* hand, the test mode's keeps the user's settings out of reach. */                                \
        if (!qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))                                                   \
            QStandardPaths::setTestModeEnabled(true);                                                        \
        TestObject test;                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
