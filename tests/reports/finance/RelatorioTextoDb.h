#pragma once
// A test database whose text-report previews are kept instead of shown: `visto` is the last
// document a print closed, `Texto()` its plain rendering; the report clock is put back after.
#include "foundation/PaginaRD.h"
#include "platform/ImpressoraTexto.h"
#include "support/BancoTeste.h"

#include <memory>

namespace orvteste {

class RelatorioTextoDb : public BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        orv::DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 15)));
        orv::DefineVisualizador([this](std::shared_ptr<orv::TDocumentoTexto> d) { visto = d; });
    }
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        orv::DefineAgoraRelatorio(QDateTime());
        BancoTesteDb::TearDown();
    }
    QString Texto() const { return visto ? visto->TextoSimples() : QStringLiteral("<nada impresso>"); }
    QByteArray Bytes() const { return Texto().toUtf8(); }
    std::shared_ptr<orv::TDocumentoTexto> visto;
};

}  // namespace orvteste
