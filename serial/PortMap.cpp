/*
 * Keeps a process-wide table with two entries per COM port, an assigned target and a bound device,
 * and turns a port name into the path or address to open. Bind and Assign fill the table; Resolve
 * asks Named first, then the binding, then the devices left over. A binding is matched by stable
 * name against the devices present, so the path returned is the current one. One mutex guards the
 * table, and each accessor holds it for its own access only, so Resolve may call several of them
 * in turn.
 */
#include "PortMap.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <array>
#include <optional>

namespace {

const QString kPortPrefix = QStringLiteral("COM");
const QString kTcpScheme = QStringLiteral("tcp://");
const QString kRfc2217Scheme = QStringLiteral("rfc2217://");

// Both arrays are indexed by port number minus one, so COM1 is element 0. An empty assigned string
// means no assignment.
struct CPortState
{
    QMutex m_mutex;
    std::array<std::optional<CSerialDevice>, CPortMap::kPortCount> m_bindings;
    std::array<QString, CPortMap::kPortCount> m_assigned;
};

// The static is built on the first call; threads that arrive together wait until it is ready.
CPortState& State()
{
    static CPortState state;
    return state;
}

QString VariableName(int nPort)
{
    return QStringLiteral("DELVA_") + CPortMap::PortName(nPort);
}

// ttyUSB2 before ttyUSB10: the text before a trailing number, then the number.
bool NaturalLess(const QString& strLeft, const QString& strRight)
{
    // "/dev/ttyUSB10" splits into "/dev/ttyUSB" and 10, and so sorts after "/dev/ttyUSB2", since 2
    // < 10. A path with no digits at its end gets the number 0.
    const auto split = [](const QString& strPath) {
        qsizetype nDigits = strPath.size();
        while (nDigits > 0 && strPath.at(nDigits - 1).isDigit())
            --nDigits;
        return std::pair(strPath.left(nDigits), strPath.mid(nDigits).toULongLong());
    };
    const auto left = split(strLeft);
    const auto right = split(strRight);
    if (left != right)
        return left < right;
    // Different paths can give equal pairs: "tty01" and "tty1" both split into "tty" and 1. The
    // full text then decides.
    return strLeft < strRight;
}

QStringList Paths(const QList<CSerialDevice>& devices)
{
    QStringList paths;
    for (const CSerialDevice& device : devices)
        paths << device.m_strPath;
    return paths;
}

void SetMissing(CPortError& error, const QList<CSerialDevice>& present)
{
    error.m_kind = CPortError::Kind::Missing;
    error.m_presentDevices = Paths(CPortMap::Ordered(present));
}

} // namespace

QString CPortMap::PortName(int nPort)
{
    return kPortPrefix + QString::number(nPort);
}

// The whole name has to match, so "COM6" and "COM01" give 0, and Resolve hands them back
// unchanged.
int CPortMap::PortNumber(const QString& strName)
{
    for (int nPort = 1; nPort <= kPortCount; ++nPort) {
        if (strName.compare(PortName(nPort), Qt::CaseInsensitive) == 0)
            return nPort;
    }
    return 0;
}

bool CPortMap::IsNetworkAddress(const QString& strTarget)
{
    // Schemes are case-blind, as the address parser takes them.
    return strTarget.startsWith(kTcpScheme, Qt::CaseInsensitive) || strTarget.startsWith(kRfc2217Scheme, Qt::CaseInsensitive);
}

QList<CSerialDevice> CPortMap::Ordered(QList<CSerialDevice> devices)
{
    std::stable_sort(devices.begin(), devices.end(), [](const CSerialDevice& left, const CSerialDevice& right) {
        if (left.IsAdapter() != right.IsAdapter())
            return left.IsAdapter();
        return NaturalLess(left.m_strPath, right.m_strPath);
    });
    return devices;
}

// Rewrites the binding of every COMn, also of one that an assignment or the environment names.
// Resolve asks Named before it looks at that binding, but the bound device still counts as taken
// when unbound ports look for one.
void CPortMap::Bind(const QList<CSerialDevice>& devices)
{
    const QList<CSerialDevice> ordered = Ordered(devices);
    CPortState& state = State();
    QMutexLocker lock(&state.m_mutex);
    for (int nPort = 1; nPort <= kPortCount; ++nPort) {
        std::optional<CSerialDevice>& binding = state.m_bindings[nPort - 1];
        // Reset first, so that a port past the end of the list does not keep the device of an
        // earlier call: with two devices, COM1 and COM2 are bound and COM3 to COM5 end up empty.
        binding.reset();
        if (nPort <= ordered.size())
            binding = ordered.at(nPort - 1);
    }
}

void CPortMap::BindSystemDevices()
{
    Bind(CSerialDevice::SystemDevices());
}

void CPortMap::ClearBindings()
{
    CPortState& state = State();
    QMutexLocker lock(&state.m_mutex);
    for (std::optional<CSerialDevice>& binding : state.m_bindings)
        binding.reset();
}

void CPortMap::Assign(int nPort, const QString& strTarget)
{
    if (nPort < 1 || nPort > kPortCount)
        return;
    CPortState& state = State();
    QMutexLocker lock(&state.m_mutex);
    state.m_assigned[nPort - 1] = strTarget;
}

QString CPortMap::Assigned(int nPort)
{
    if (nPort < 1 || nPort > kPortCount)
        return {};
    CPortState& state = State();
    QMutexLocker lock(&state.m_mutex);
    return state.m_assigned[nPort - 1];
}

// An empty assignment counts as none, but a variable set to empty comes back as an empty string,
// not as nullopt. Callers must tell the two apart: the empty string means that COMn stands for
// nothing.
std::optional<QString> CPortMap::Named(int nPort)
{
    const QString strAssigned = Assigned(nPort);
    if (!strAssigned.isEmpty())
        return strAssigned;
    const QString strVariable = VariableName(nPort);
    if (qEnvironmentVariableIsSet(qPrintable(strVariable)))
        return qEnvironmentVariable(qPrintable(strVariable));
    return std::nullopt;
}

bool CPortMap::Binding(int nPort, CSerialDevice& device)
{
    if (nPort < 1 || nPort > kPortCount)
        return false;
    CPortState& state = State();
    QMutexLocker lock(&state.m_mutex);
    const std::optional<CSerialDevice>& binding = state.m_bindings[nPort - 1];
    if (binding)
        device = *binding;
    return binding.has_value();
}

// Writes to error only on the paths that find nothing; on success it stays as the caller passed
// it.
QString CPortMap::Resolve(const QString& strName, const QList<CSerialDevice>& present, CPortError& error)
{
    const int nPort = PortNumber(strName);
    if (nPort == 0)
        return strName;
    if (const std::optional<QString> strNamed = Named(nPort)) {
        if (strNamed->isEmpty())
            SetMissing(error, present);
        return *strNamed;
    }
    CSerialDevice bound;
    if (Binding(nPort, bound)) {
        for (const CSerialDevice& device : present) {
            if (device.StableName() == bound.StableName())
                return device.m_strPath;
        }
        SetMissing(error, present);
        // Has to follow SetMissing, which sets the kind to Missing as well as listing the devices
        // present.
        error.m_kind = CPortError::Kind::AdapterGone;
        error.m_strDevice = bound.Summary();
        return {};
    }
    // Unbound ports take, in their order, the devices no port is bound to.
    QStringList boundNames;
    // Counts the unbound ports below this one. With devices A, B and C present and only COM1
    // bound, to A, COM2 has rank 0 and takes B, COM3 has rank 1 and takes C, and COM4 has rank 2
    // and finds none left.
    int nRank = 0;
    for (int nOther = 1; nOther <= kPortCount; ++nOther) {
        CSerialDevice other;
        if (Binding(nOther, other))
            boundNames << other.StableName();
        else if (nOther < nPort)
            ++nRank;
    }
    QList<CSerialDevice> free;
    for (const CSerialDevice& device : Ordered(present)) {
        if (!boundNames.contains(device.StableName()))
            free << device;
    }
    if (nRank < free.size())
        return free.at(nRank).m_strPath;
    SetMissing(error, present);
    return {};
}

QString CPortMap::Resolve(const QString& strName, CPortError& error)
{
    const int nPort = PortNumber(strName);
    if (nPort == 0)
        return strName;
    const std::optional<QString> strNamed = Named(nPort);
    // A non-empty name is the answer by itself, so the system's devices are not listed for it. An
    // empty one goes on to the full Resolve, whose error needs that list.
    if (strNamed && !strNamed->isEmpty())
        return *strNamed;
    return Resolve(strName, CSerialDevice::SystemDevices(), error);
}

QString CPortMap::DevicePath(const QString& strName)
{
    CPortError error;
    return Resolve(strName, error);
}

// Follows the precedence of Named; a variable set to empty still counts as Environment.
CPortMap::Origin CPortMap::OriginOf(int nPort)
{
    if (!Assigned(nPort).isEmpty())
        return Origin::Remembered;
    if (qEnvironmentVariableIsSet(qPrintable(VariableName(nPort))))
        return Origin::Environment;
    return Origin::Detected;
}

QString CPortMap::Describe(int nPort, const QList<CSerialDevice>& present)
{
    const QString strName = PortName(nPort);
    if (const std::optional<QString> strNamed = Named(nPort))
        return *strNamed;
    CPortError error;
    // The reason for a failure is dropped here; a port without a device is described by the empty
    // path.
    const QString strPath = Resolve(strName, present, error);
    for (const CSerialDevice& device : present) {
        if (device.m_strPath == strPath)
            return device.Summary();
    }
    return strPath;
}
