#pragma once
// Process-wide state that one test may leave behind for the next one in the same program: the
// pause after too many wrong supervisor passwords, and the workstation's printers as a window last
// set them (read once from "Printers.xml" by the program at start). Which tests share a process,
// and in which order, depends on how the run is split into shards and how the files are batched,
// so every test starts from none.
#include "partners/Autorizacao.h"
#include "shell/ArquivosLocais.h"

#include <gtest/gtest.h>

namespace orvteste {

class TEstadoEntreTestes : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        orv::TTentativasSenha::Zera();
        orv::Impressoras().clear();
    }
};

inline void InstalaEstadoEntreTestes() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TEstadoEntreTestes);
}

}  // namespace orvteste
