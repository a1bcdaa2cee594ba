/*
 * Ties a curve to a characteristic and reads its name on every call, so renames show.
 */
#include "Graph.h"

#include "Characteristic.h"

bool CGraph::SetCharacteristic(CCharacteristic* characteristic) {
    if (!characteristic)
        return false;
    m_pCharacteristic = characteristic;
    return true;
}

std::string CGraph::GetDisplayName() const {
    return m_pCharacteristic ? m_pCharacteristic->GetName() : m_strGraphName;
}
