#pragma once

#include <QByteArray>

class CProject;
struct CAxes;

// The work as it was when it was last started, loaded or saved, kept as a fingerprint (the length and
// BLAKE2b hash of the bytes a save would write) rather than a copy, which at 2000 states would be 48 MB.
// What the graph window works out anew at every repaint (the range of an automatic axis, the measured
// Y label width) stays out of it: that is no change of the user's.
class CSavedWork {
public:
    // Takes the project and the axes as they are now as the saved state.
    void Remember(const CProject& project, const CAxes& axes);
    // Whether a save now would write other bytes than the saved state's. A project that cannot be
    // encoded always differs.
    bool Differs(const CProject& project, const CAxes& axes) const;

private:
    QByteArray m_Fingerprint;
};
