#pragma once
// Process-wide state that one test may leave behind for the next one in the same program: the
// pause after too many wrong supervisor passwords. Which tests share a process depends on how the
// run is split into shards, so every test starts from none.
#include "partners/Autorizacao.h"

#include <gtest/gtest.h>

namespace orvteste {

class TEstadoEntreTestes : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { orv::TTentativasSenha::Zera(); }
};

inline void InstalaEstadoEntreTestes() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TEstadoEntreTestes);
}

}  // namespace orvteste
