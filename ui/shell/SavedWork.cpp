#include "SavedWork.h"

#include <QCryptographicHash>

#include <string>

#include "AxisSettings.h"
#include "MessageSink.h"
#include "ProjectFile.h"

namespace {

// Keeps the encoder's message about a broken project to itself: a check that nobody asked for shows
// nothing, and the save that follows reports it.
class CQuietSink final : public IMessageSink {
public:
    CQuietSink() : m_pPrevious(SetMessageSink(this)) {}
    ~CQuietSink() override { SetMessageSink(m_pPrevious); }
    CQuietSink(const CQuietSink&) = delete;
    CQuietSink& operator=(const CQuietSink&) = delete;
    void Show(EKind, const std::string&) override {}
    bool Ask(const std::string&) override { return false; }

private:
    IMessageSink* m_pPrevious;
};

// What the graph window works out for itself at every repaint drops out: the range of an automatic
// axis and the measured label width.
CAxisSettings WithoutWorkedOutRange(CAxisSettings axis) {
    if (!axis.m_bManual)
        axis.m_dMin = axis.m_dMax = axis.m_dStep = 0.0;
    return axis;
}

// Empty when the project cannot be encoded.
QByteArray Fingerprint(const CProject& project, const CAxes& axes) {
    CAxisSettings y = WithoutWorkedOutRange(axes.m_Y);
    CAxisSettings x = WithoutWorkedOutRange(axes.m_X);
    double labelWidth = 0.0;
    std::string bytes;
    {
        CQuietSink quiet;
        if (!EncodeProject(project, CAxes{y, x, labelWidth}, bytes))
            return {};
    }
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    hash.addData(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return QByteArray::number(qulonglong(bytes.size())) + ':' + hash.result();
}

} // namespace

void CSavedWork::Remember(const CProject& project, const CAxes& axes) {
    m_Fingerprint = Fingerprint(project, axes);
}

bool CSavedWork::Differs(const CProject& project, const CAxes& axes) const {
    const QByteArray now = Fingerprint(project, axes);
    return now.isEmpty() || now != m_Fingerprint;
}
