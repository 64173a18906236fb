// Every report that writes a block of several lines (a group's header with its titles, a closing
// block, a total) driven with that block starting on each line from 55 to 66 of page 1: the print
// must succeed, every page must begin with its headings, the block must stand whole on one page
// with the row it introduces, and no row may be lost, printed twice or placed below the report's
// last row line.
#include "foundation/BiblioBanco.h"
#include "foundation/PaginaRD.h"
#include "platform/ImpressoraTexto.h"
#include "purchasing/invoices/ImpressaoNota.h"
#include "reports/LojaRelatorios.h"
#include "support/BancoTeste.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// A text's places in a document: (page, line), both 0-based.
struct TLugar {
    int pagina = -1, linha = -1;
};

std::vector<TLugar> Lugares(const TDocumentoTexto& d, const QString& texto) {
    std::vector<TLugar> r;
    for (int p = 0; p < d.QuantidadePaginas(); ++p) {
        const QStringList l = d.LinhasPagina(p);
        for (int i = 0; i < l.size(); ++i)
            if (l[i].contains(texto)) r.push_back({p, i});
    }
    return r;
}

// What one report must show whatever line its block starts on.
struct TCasoBloco {
    const char* relatorio;
    // Fills the report's rows so that its block would start on line `n` of page 1.
    std::function<void(int n)> prepara;
    std::function<std::shared_ptr<TDocumentoTexto>()> imprime;
    QString topo;          // on one of the first lines of every page (the page's headings)
    QStringList bloco;     // the block's texts, in order, above `ancora` on its page
    QString ancora;        // the row the block introduces, or the block's last line
    std::function<QStringList()> linhas;   // rows that must each be printed exactly once
    int ultimaLinha = 0;   // rows (of `linhas`) stand at or above this line (1-based)
};

void VerificaPaginas(const TCasoBloco& c, const TDocumentoTexto& d) {
    for (int p = 0; p < d.QuantidadePaginas(); ++p) {
        const QStringList l = d.LinhasPagina(p).mid(0, 8);
        EXPECT_TRUE(l.join('\n').contains(c.topo)) << "página " << p + 1 << " sem o cabeçalho\n"
                                                    << d.TextoPagina(p).toStdString();
    }
    const std::vector<TLugar> a = Lugares(d, c.ancora);
    ASSERT_EQ(a.size(), 1u) << c.ancora.toStdString() << "\n" << d.TextoSimples().toStdString();
    const QStringList pagina = d.LinhasPagina(a[0].pagina);
    int acima = a[0].linha;
    // Each text of the block, bottom up, on the same page within a few lines of the next.
    for (int k = int(c.bloco.size()) - 1; k >= 0; --k) {
        int achou = -1;
        for (int i = acima - 1; i >= 0 && i >= acima - 4; --i)
            if (pagina[i].contains(c.bloco[k])) {
                achou = i;
                break;
            }
        ASSERT_GE(achou, 0) << "\"" << c.bloco[k].toStdString() << "\" não está junto de \"" << c.ancora.toStdString()
                            << "\" na página " << a[0].pagina + 1 << "\n"
                            << d.TextoPagina(a[0].pagina).toStdString();
        acima = achou;
    }
    for (const QString& t : c.linhas ? c.linhas() : QStringList()) {
        const std::vector<TLugar> r = Lugares(d, t);
        ASSERT_EQ(r.size(), 1u) << t.toStdString() << "\n" << d.TextoSimples().toStdString();
        if (c.ultimaLinha > 0) {
            EXPECT_LE(r[0].linha + 1, c.ultimaLinha) << t.toStdString();
        }
    }
}

// A report's document, built into a job that is then dropped.
std::shared_ptr<TDocumentoTexto> Documento(const std::function<void(TImpressoraTexto&)>& configura,
                                           const std::function<void(TImpressoraTexto&)>& monta) {
    TImpressoraTexto rdp;
    configura(rdp);
    rdp.Config.Preview = false;
    rdp.Abre();
    try {
        monta(rdp);
    } catch (...) {
        rdp.Aborta();
        throw;
    }
    auto d = rdp.Documento();
    rdp.Aborta();
    return d;
}

QString Ref(const char* prefixo, int i) { return QStringLiteral("%1-%2").arg(QLatin1String(prefixo)).arg(i, 3, 10, QLatin1Char('0')); }

class BlocosNaPaginaDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        orvteste::PreparaCatalogoRelatorios();
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CnpjFor) values (1, 'DISTRIBUIDORA PAULISTA', '11222333000181')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CnpjFor) values (2, 'AUTO PECAS SUL', '22333444000190')");
    }
    void TearDown() override {
        DefineAgoraRelatorio(QDateTime());
        BancoTesteDb::TearDown();
    }
    // `n` products of references prefixo-001…, from code `primeiro` on.
    static void Produtos(const char* prefixo, int primeiro, int n) {
        for (int i = 1; i <= n; ++i)
            ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, CodUN, Estoque, Local, Inativo, PreVenda, PreCus) "
                       "values (?, 1, ?, 100, 'PC', 10, 'A1', 'N', 100, 50)",
                       {primeiro + i - 1, Ref(prefixo, i)});
    }
    static QStringList Refs(const char* prefixo, int n) {
        QStringList r;
        for (int i = 1; i <= n; ++i) r << Ref(prefixo, i);
        return r;
    }
    std::vector<TCasoBloco> Casos();
};

std::vector<TCasoBloco> BlocosNaPaginaDb::Casos() {
    std::vector<TCasoBloco> casos;
    auto limpa = [](std::initializer_list<const char*> tabelas) {
        for (const char* t : tabelas) ExecutaSQL(QStringLiteral("Delete From %1").arg(QLatin1String(t)));
        ExecutaSQL("Delete From Produtos Where CodPro >= 1000");
    };

    // Entry summary: page 1's rows begin on line 9; the second invoice's group follows the first's rows.
    {
        auto k = std::make_shared<int>(0);
        TCasoBloco c;
        c.relatorio = "resumo de entrada";
        c.prepara = [=](int n) {
            limpa({"ResumoEntrada", "NF"});
            *k = n - 9;
            Produtos("RA", 1000, *k);
            Produtos("RB", 2000, 2);
            ExecutaSQL("Insert into NF (CodFor, NumNF, DtEmissao, DtEntrada, Status, Tipo) values (1, '101', '2026-12-01', '2026-12-02', 'S', 0)");
            ExecutaSQL("Insert into NF (CodFor, NumNF, DtEmissao, DtEntrada, Status, Tipo) values (1, '102', '2026-12-01', '2026-12-02', 'S', 0)");
            for (int i = 1; i <= *k; ++i)
                ExecutaSQL("Insert into ResumoEntrada (CodFor, NumNF, NumItem, CodPro, QtdEnt, PreCusAtu) values (1, '101', ?, ?, 1, 10)",
                           {i, 1000 + i - 1});
            for (int i = 1; i <= 2; ++i)
                ExecutaSQL("Insert into ResumoEntrada (CodFor, NumNF, NumItem, CodPro, QtdEnt, PreCusAtu) values (1, '102', ?, ?, 1, 10)",
                           {i, 2000 + i - 1});
        };
        c.imprime = [] {
            return Documento(ConfiguraResumoEntrada, [](TImpressoraTexto& r) { ImprimeResumoEntrada(TFiltroResumoEntrada(), r); });
        };
        c.topo = "RELATORIO RESUMO DE ENTRADA DE NF";
        c.bloco = QStringList{"Nota Fiscal: 102", "ITEM", "-----"};
        c.ancora = "RB-001";
        c.linhas = [=] { return Refs("RA", *k) + Refs("RB", 2); };
        c.ultimaLinha = 64;
        casos.push_back(c);
    }
    return casos;
}

TEST_F(BlocosNaPaginaDb, CadaBlocoFicaInteiroNaPagina) {
    DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 18), QTime(10, 0)));
    for (const TCasoBloco& c : Casos()) {
        for (int n = 55; n <= 66; ++n) {
            SCOPED_TRACE(std::string(c.relatorio) + ", bloco na linha " + std::to_string(n));
            c.prepara(n);
            std::shared_ptr<TDocumentoTexto> d;
            try {
                d = c.imprime();
            } catch (const EOrvalis& e) {
                ADD_FAILURE() << e.Mensagem().toStdString();
                continue;
            }
            ASSERT_TRUE(d);
            VerificaPaginas(c, *d);
        }
    }
}

}  // namespace
