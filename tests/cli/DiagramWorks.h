#pragma once

#include "BirthDeathChain.h"
#include "CliTestUtil.h"
#include "DiagramChains.h"
#include "ProjectFile.h"
#include "StorageTestUtil.h"
#include "Templates.h"

#include <gtest/gtest.h>

#include <string>

// Works for the diagram and equations commands, saved into a test folder.


// M/M/1/K from its template (K places, la = 1, mu = 2).
inline std::string SaveMm1k(const CTempDir& dir, unsigned places) {
    return SaveWork(dir, "mm1k.qvl", [&](CProject& project) {
        std::uint8_t code = 0;
        templates::MakeTemplateWork(*templates::FindTemplate("mm1k"), {double(places), 1, 2}, project, code);
    });
}

// A birth-death chain of 2000 states with its matrix entered.
inline std::string SaveLargeChain(const CTempDir& dir) {
    return SaveWork(dir, "large.qvl", [](CProject& project) {
        FillBirthDeath(project.GetModel(), MM1K(1.0, 2.0, 2000));
        project.GetModel().m_bMatrixEntered = true;
    });
}
