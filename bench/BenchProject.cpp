/*
 * Builds the benchmarks' sample project and works out the least time its upload or verification
 * can take. Both floors are sums, not measurements: each planned line goes to an in-process
 * simulated panel, and the length of its reply gives the wire time. Nothing here sleeps or opens a
 * port.
 */
#include "BenchProject.h"

#include "KeyExchange.h"
#include "PanelProtocol.h"
#include "PanelVerify.h"

#include "PanelSimulator.h"
#include "PanelUpload.h"
#include "SerialPort.h"
#include "UploadPlan.h"
#include "WireTiming.h"

CProject CBenchProject::Room()
{
    CProject project;
    // Keys count from 0 but commands from 1, so m_keys[0] holds "PJ CMD 1".
    for (int i = 0; i < CPanelKeys::kCount; ++i)
        project.m_keys[size_t(i)].m_strCommand = "PJ CMD " + QByteArray::number(i + 1);
    project.m_keys[19].m_strCommand2 = "VOL DOWN";
    project.m_keys[20].m_strCommand2 = "VOL UP";
    return project;
}

CBenchProject::Milliseconds CBenchProject::UploadFloor(const CProject& project)
{
    CPanelSimulator panel;
    Milliseconds floor{0};
    for (const CUploadPlan::Step& step : CUploadPlan::Build(project)) {
        // A line without a reply adds no reply bytes but still costs its pause and read gap.
        const QByteArray strReply = panel.Answer(step.m_strLine).value_or(QByteArray());
        floor += CPanelUpload::Pause() + CWireTiming::ByteTime(step.m_strLine.size())
            + CWireTiming::ByteTime(strReply.size()) + CSerialPort::DefaultTimeouts().m_readInterval;
    }
    return floor;
}

CBenchProject::Milliseconds CBenchProject::VerifyFloor(const CProject& project)
{
    // The upload is replayed first, untimed, on the same simulator, so that the queries below get
    // the replies of a panel holding this project.
    CPanelSimulator panel;
    for (const CUploadPlan::Step& step : CUploadPlan::Build(project))
        panel.Answer(step.m_strLine);
    Milliseconds floor{0};
    for (const CPanelVerify::Step& step : CPanelVerify::Plan()) {
        const QByteArray strLine = CPanelProtocol::KeyQueryLine(unsigned(step.m_nPanelNumber));
        const QByteArray strReply = panel.Answer(strLine).value_or(QByteArray());
        floor += CKeyExchange::DefaultPauses().m_beforeExchange + CWireTiming::ByteTime(strLine.size())
            + CWireTiming::ByteTime(strReply.size()) + CSerialPort::DefaultTimeouts().m_readInterval;
    }
    return floor;
}
