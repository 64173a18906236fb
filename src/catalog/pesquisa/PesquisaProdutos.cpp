#include "catalog/pesquisa/PesquisaProdutos.h"

#include "foundation/BiblioBanco.h"
#include "foundation/CargaEmMassa.h"

#include <QDateTime>
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orv {
namespace {

QList<int> Codigos(const TComandoSQL& c, QSqlDatabase db) {
    QList<int> r;
    TLeituraSQL q(c.Texto, c.Valores, db, TLeituraSQL::Mantido);
    while (q.Proxima()) r << q.Inteiro(0);
    return r;
}

QDate Data(const TLeituraSQL& q, int coluna) {
    const QDate d = q.Data(coluna);
    // An absent date arrives from older rows as the zero date of the old system: shown empty.
    return d.isValid() && d >= QDate(1900, 1, 1) ? d : QDate();
}

// Product codes already listed: open addressing over one array, so that a long answer costs no
// heap block per row (a node set allocated one per code and rehashed as it grew).
class TCodigosVistos {
public:
    // True when the code was not there yet.
    bool Insere(int codigo) {
        if ((m_quantos + 1) * 2 > m_tabela.size()) Cresce();
        const quint64 chave = quint64(quint32(codigo)) | (quint64(1) << 32);   // zero marks a free slot
        const size_t mascara = m_tabela.size() - 1;
        for (size_t i = Espalha(codigo) & mascara;; i = (i + 1) & mascara) {
            if (m_tabela[i] == 0) {
                m_tabela[i] = chave;
                ++m_quantos;
                return true;
            }
            if (m_tabela[i] == chave) return false;
        }
    }

private:
    static size_t Espalha(int codigo) { return size_t((quint64(quint32(codigo)) * 0x9E3779B97F4A7C15ull) >> 20); }
    void Cresce() {
        std::vector<quint64> antiga(std::max<size_t>(64, m_tabela.size() * 2), 0);
        antiga.swap(m_tabela);
        m_quantos = 0;
        for (const quint64 c : antiga)
            if (c != 0) Insere(int(quint32(c)));
    }
    std::vector<quint64> m_tabela;
    size_t m_quantos = 0;
};

// The texts of a column that repeat from row to row (a manufacturer, a unit, a yes/no flag) are
// decoded once and shared by every row that holds them: a long answer then keeps one copy of each
// instead of a heap block per row and field. Columns whose texts never repeat stay out: looking
// them up would only add a hash to their decoding.
class TTextosRepetidos {
public:
    QString Texto(const TLeituraSQL& q, int coluna) {
        // A short answer gains nothing from sharing and would pay for the map's blocks: the first
        // rows are decoded as they come.
        if (m_linhas < kLinhasSemMapa) {
            ++m_linhas;
            return q.Texto(coluna);
        }
        const char* dados = nullptr;
        qsizetype tamanho = 0;
        if (!q.BytesTexto(coluna, &dados, &tamanho)) return q.Texto(coluna);
        const std::string_view bytes(dados, size_t(tamanho));
        if (m_ultimo && m_ultimo->first == bytes) return m_ultimo->second;
        auto it = m_mapa.find(bytes);
        if (it == m_mapa.end()) {
            QString texto = QString::fromUtf8(dados, tamanho);
            // A column that turns out to hold a different text in every row stops being kept.
            if (m_mapa.size() >= kMaxTextos) return texto;
            it = m_mapa.emplace(std::string(bytes), std::move(texto)).first;
        }
        m_ultimo = &*it;
        return it->second;
    }

private:
    static constexpr size_t kMaxTextos = 4096;
    static constexpr int kLinhasSemMapa = 64;
    int m_linhas = 0;
    struct THash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using TMapa = std::unordered_map<std::string, QString, THash, std::equal_to<>>;
    TMapa m_mapa;
    const TMapa::value_type* m_ultimo = nullptr;   // elements stay put when the map rehashes
};

}  // namespace

// What one search keeps while its rows are read.
struct TLeituraProdutos {
    bool IncluirInativos = false;
    double Fator = 1;
    TCodigosVistos Vistos;
    TTextosRepetidos DesFabr, CodUn, PermiteDesc, TravaPreco, PermiteNeg, DescDescPro, Local, Promocao, Curva,
        Imagem, CNA, Inativo;
};

namespace {

// One row of a search statement, decoded straight from the read buffer. False when the rules
// skip it (inactive, or a product already listed).
bool LeLinha(const TLeituraSQL& q, TLeituraProdutos& e, std::vector<TProdutoPesquisa>& destino) {
    QString inativo = e.Inativo.Texto(q, 25);
    if (inativo == QLatin1String("S") && !e.IncluirInativos) return false;
    const int codPro = q.Inteiro(1);
    const bool pseudo = codPro == -999;
    if (!pseudo && !e.Vistos.Insere(codPro)) return false;
    TProdutoPesquisa& p = destino.emplace_back();
    p.CodProFabr = q.Texto(0);
    p.TemCodPro = !pseudo && !q.Nulo(1);
    p.CodPro = p.TemCodPro ? codPro : 0;
    p.CodFabr = q.Inteiro(2);
    p.DesFabr = e.DesFabr.Texto(q, 3);
    p.Estoque = q.Real(4);
    p.PreVenda = q.Real(5) * e.Fator;
    p.PreVenda2 = q.Real(6);
    p.CodUn = e.CodUn.Texto(q, 7);
    p.PermiteDesc = e.PermiteDesc.Texto(q, 8);
    p.TravaPreco = e.TravaPreco.Texto(q, 9);
    p.PermiteNeg = e.PermiteNeg.Texto(q, 10);
    p.ReferenciaInterna = q.Texto(11);
    p.DescDescPro = e.DescDescPro.Texto(q, 12);
    p.InfCompl = q.Texto(13);
    p.Local = e.Local.Texto(q, 14);
    p.Precus = q.Real(15);
    p.DtUltEntrada = Data(q, 16);
    p.CustoUltEntrada = q.Real(17);
    p.Promocao = e.Promocao.Texto(q, 18);
    p.Curva = e.Curva.Texto(q, 19);
    p.DataAltPreVenda = Data(q, 20);
    p.QtdMult = q.Real(21);
    p.DataAltPreVenda2 = Data(q, 22);
    p.Imagem = e.Imagem.Texto(q, 23);
    p.CNA = e.CNA.Texto(q, 24);
    p.Inativo = std::move(inativo);
    p.EstMaximo = q.Real(26);
    p.EstMinimo = q.Real(27);
    return true;
}

// Grows the list ahead of the rows, doubling, so that rows are moved O(1) times on average.
void Reserva(std::vector<TProdutoPesquisa>& v, size_t mais) {
    if (v.capacity() >= v.size() + mais) return;
    v.reserve(std::max(v.capacity() * 2, v.size() + mais));
}

// First batch small so that a window shows rows at once; later ones larger to keep the overhead low.
constexpr size_t kPrimeiroLote = 60;
constexpr size_t kReservaInicial = 64;
constexpr size_t kLote = 4096;
// Above this many products for one word the index is not worth the join: the LIKE over the
// products the other criteria leave is as quick.
constexpr int kMaxProdutosPalavra = 5000;

}  // namespace

std::optional<QList<int>> ProdutosDaPalavra(const QString& palavra, int limite, QSqlDatabase db) {
    const QString chave = ChavePalavra(palavra);
    if (chave.isEmpty()) return std::nullopt;
    QList<int> r = Codigos(ComandoPalavraInfCompl(chave, limite + 1), db);
    if (r.size() > limite) return std::nullopt;
    return r;
}

size_t CopiaProdutos(TLeituraSQL& q, bool incluirInativos, double taxaCondPag, std::vector<TProdutoPesquisa>* destino) {
    TLeituraProdutos e;
    e.IncluirInativos = incluirInativos;
    e.Fator = 1.0 - taxaCondPag / 100.0;
    size_t total = 0;
    while (q.Proxima())
        if (LeLinha(q, e, *destino)) ++total;
    return total;
}

TPesquisaProduto::TPesquisaProduto(TCriteriosPesquisa c, const TOpcoesPesquisa& o, QSqlDatabase db)
    : m_db(db), m_estado(std::make_unique<TLeituraProdutos>()) {
    ValidaCriterios(c);
    m_estado->IncluirInativos = c.IncluirInativos;
    m_estado->Fator = 1.0 - o.TaxaCondPag / 100.0;

    QList<int> similares;
    const QString referencia = ReferenciaSimilar(c);
    if (!referencia.isEmpty()) similares = Codigos(ComandoSimilares(referencia), db);

    AjustaCriterios(c);
    c.DescDescPro = DescricaoPesquisa(c.DescDescPro, c.CodDescPro);
    m_descricao = c.DescDescPro;

    QList<int> descricoes;
    if (!c.DescDescPro.trimmed().isEmpty()) {
        descricoes = Codigos(ComandoDescricoes(c.DescDescPro), db);
        descricoes += Codigos(ComandoApelidos(c.DescDescPro), db);
    }

    // The search starts from the products of the word the index finds fewest for; the other
    // words, like that one, are decided by their LIKE. A word the index cannot serve, or finds
    // too many products for, narrows nothing.
    QString chave;
    int menor = kMaxProdutosPalavra + 1;
    for (const QString& w : c.InfComp) {
        const QString k = ChavePalavra(w);
        if (k.isEmpty()) continue;
        const TComandoSQL conta = ComandoContaPalavraInfCompl(k, kMaxProdutosPalavra + 1);
        TLeituraSQL q(conta.Texto, conta.Valores, db, TLeituraSQL::Mantido);
        const int n = q.Proxima() ? q.Inteiro(0) : 0;
        if (n < menor) {
            menor = n;
            chave = k;
        }
        if (n == 0) break;
    }

    m_comandos = ComandosPesquisa(c, o, similares, descricoes, chave);
    m_base = std::make_shared<const TBaseComandoPesquisa>(
        TBaseComandoPesquisa{std::move(c), o, std::move(similares), std::move(descricoes), std::move(chave)});
}

TPesquisaProduto::~TPesquisaProduto() = default;

bool TPesquisaProduto::Terminou() const {
    return m_proximo >= m_comandos.size() && !(m_leitura && m_leitura->Aberta());
}

bool TPesquisaProduto::Le(size_t maximo, std::vector<TProdutoPesquisa>& destino) {
    // Room ahead for a batch of rows, but not for thousands before the first one is known: for a
    // search by code, a list of 4,096 rows is a block the kernel maps and unmaps on every search.
    Reserva(destino, std::min<size_t>(maximo, kReservaInicial));
    size_t lidas = 0;
    while (lidas < maximo) {
        if (!m_leitura || !m_leitura->Aberta()) {
            if (m_proximo >= m_comandos.size()) break;
            const TComandoSQL& c = m_comandos[m_proximo++];
            m_leitura = std::make_unique<TLeituraSQL>(c.Texto, c.Valores, m_db, TLeituraSQL::Mantido);
        }
        if (!m_leitura->Proxima()) continue;
        if (LeLinha(*m_leitura, *m_estado, destino)) ++lidas;
    }
    m_lidas += lidas;
    return !Terminou();
}

TResultadoPesquisa ExecutaPesquisaProduto(TCriteriosPesquisa c, const TOpcoesPesquisa& o, QSqlDatabase db,
                                          const TLoteProdutos& lote) {
    TPesquisaProduto pesquisa(std::move(c), o, db);
    TResultadoPesquisa r;
    r.Descricao = pesquisa.Descricao();
    r.Base = pesquisa.Base();
    r.Comandos = pesquisa.Comandos();
    if (!lote) {
        while (pesquisa.Le(kLote, r.Produtos)) {
        }
        return r;
    }
    size_t limite = kPrimeiroLote;
    for (;;) {
        std::vector<TProdutoPesquisa> atual;
        const bool mais = pesquisa.Le(limite, atual);
        if (!atual.empty()) lote(std::move(atual));
        if (!mais) break;
        limite = kLote;
    }
    return r;
}

void ReconstroiIndicePalavras(QSqlDatabase db, const std::function<void(const QString&)>& progresso, int conexoes) {
    auto executa = [&](const QString& sql, const QVariantList& valores = {}) {
        TTransacao t(db);
        ExecutaSQL(sql, valores, db);
        t.Confirma();
    };
    auto avisa = [&](const QString& texto) {
        if (progresso) progresso(texto);
    };
    // The searches' statements kept prepared on this attachment hold the keys about to be dropped.
    LiberaComandosLeitura(db);
    executa(QStringLiteral("Delete From InfComplPalavras"));
    executa(QStringLiteral("Delete From InfComplSufixos"));
    // The primary keys go while the rows go in and come back at the end: kept live, every row is
    // put into its place in a key of millions of entries; built at the end, each key is one sort.
    // The word procedure gives each word of a text once, so no sort of the whole list is needed
    // to keep the keys unique.
    static const char* const kChaves[][3] = {
        {"InfComplPalavras", "PK_InfComplPalavras", "Palavra, CodPro"},
        {"InfComplSufixos", "PK_InfComplSufixos", "Sufixo, Palavra"},
    };
    for (const auto& k : kChaves)
        executa(QStringLiteral("Alter Table %1 Drop Constraint %2").arg(QLatin1String(k[0]), QLatin1String(k[1])));
    bool chavesDeVolta = false;
    try {
        // Ranges of products, then ranges of words, each range a statement of its own that one
        // of several attachments runs: splitting the texts is the engine's work for every product,
        // and spread over attachments it uses several cores.
        std::vector<TLoteSQL> faixas;
        const int maior = ValorLeitura(QStringLiteral("Select Max(CodPro) From Produtos"), {}, db).toInt();
        constexpr int kFaixa = 50000;
        for (int inicio = ValorLeitura(QStringLiteral("Select Min(CodPro) From Produtos"), {}, db).toInt();
             inicio <= maior; inicio += kFaixa)
            faixas.push_back({QStringLiteral("índice de palavras até o produto %1").arg(inicio + kFaixa - 1),
                              QStringLiteral("Insert Into InfComplPalavras (Palavra, CodPro) Select w.Palavra, p.CodPro "
                                             "From Produtos p Left Join PalavrasInfCompl(p.InfCompl) w On 1 = 1 "
                                             "Where p.CodPro >= ? And p.CodPro < ? And w.Palavra Is Not Null"),
                              {inicio, inicio + kFaixa}});
        ExecutaEmParalelo(db, conexoes, faixas, progresso);
        executa(QStringLiteral("Alter Table InfComplPalavras Add Constraint PK_InfComplPalavras Primary Key (Palavra, CodPro)"));
        avisa(QStringLiteral("chave das palavras"));
        // Each distinct word once, read in the order of the new key; a word's suffixes differ
        // in length, so the suffix rows are unique too. The ranges split the words by their first
        // character and together cover every word.
        static const char* const kLimites[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "D", "G",
                                               "J", "M", "P", "S", "V", "Y"};
        const QString sufixos = QStringLiteral(
            "Insert Into InfComplSufixos (Sufixo, Palavra) Select s.Sufixo, v.Palavra "
            "From (Select Palavra From InfComplPalavras Where %1 Group By Palavra) v "
            "Left Join SufixosPalavra(v.Palavra) s On 1 = 1 Where s.Sufixo Is Not Null");
        faixas.clear();
        const int nLimites = int(std::size(kLimites));
        for (int i = 0; i <= nLimites; ++i) {
            TLoteSQL l;
            l.Descricao = QStringLiteral("sufixos das palavras (parte %1 de %2)").arg(i + 1).arg(nLimites + 1);
            if (i == 0) {
                l.Sql = sufixos.arg(QStringLiteral("Palavra < ?"));
                l.Valores = {QString::fromLatin1(kLimites[0])};
            } else if (i == nLimites) {
                l.Sql = sufixos.arg(QStringLiteral("Palavra >= ?"));
                l.Valores = {QString::fromLatin1(kLimites[i - 1])};
            } else {
                l.Sql = sufixos.arg(QStringLiteral("Palavra >= ? And Palavra < ?"));
                l.Valores = {QString::fromLatin1(kLimites[i - 1]), QString::fromLatin1(kLimites[i])};
            }
            faixas.push_back(l);
        }
        ExecutaEmParalelo(db, conexoes, faixas, progresso);
        executa(QStringLiteral("Alter Table InfComplSufixos Add Constraint PK_InfComplSufixos Primary Key (Sufixo, Palavra)"));
        chavesDeVolta = true;
        avisa(QStringLiteral("chave dos sufixos"));
    } catch (...) {
        // The tables are left empty with their keys, as a rebuild that never ran would leave them.
        if (!chavesDeVolta) {
            try {
                executa(QStringLiteral("Delete From InfComplPalavras"));
                executa(QStringLiteral("Delete From InfComplSufixos"));
                for (const auto& k : kChaves) {
                    const bool existe = ValorLeitura(QStringLiteral("Select 1 From RDB$Relation_Constraints "
                                                                    "Where RDB$Constraint_Name = ?"),
                                                     {QString::fromLatin1(k[1]).toUpper()}, db)
                                            .isValid();
                    if (!existe)
                        executa(QStringLiteral("Alter Table %1 Add Constraint %2 Primary Key (%3)")
                                    .arg(QLatin1String(k[0]), QLatin1String(k[1]), QLatin1String(k[2])));
                }
            } catch (const EOrvalis&) {
            }
        }
        throw;
    }
}

std::vector<TAplicacaoPesquisa> AplicacoesProduto(int codPro, QSqlDatabase db) {
    std::vector<TAplicacaoPesquisa> r;
    TLeituraSQL q(QStringLiteral("Select b.DesMod, a.AnoIni, a.AnoFin, a.Complemento From Aplicacoes a, "
                                 "Modelos b Where a.CodMod = b.CodMod and a.CodPro = ?"),
                  {codPro}, db, TLeituraSQL::Mantido);
    while (q.Proxima()) r.push_back({q.Texto(0), q.Inteiro(1), q.Inteiro(2), q.Texto(3)});
    return r;
}

void InsereListaCompras(int codPro, double qtd, const QString& usuario, QSqlDatabase db) {
    if (qtd < 1) throw EOrvalis(QStringLiteral("Informe a quantidade!"));
    // The key from the generator: the search and every sales counter add rows at the same time.
    ExecutaSQL(QStringLiteral("Insert Into ListaCompras(CodLista, CodPro, Qtd, UsuarioAd, DataAd) "
                              "Values (Next Value For Gen_ListaCompras, ?, ?, ?, Current_Date)"),
               {codPro, qtd, usuario}, db);
}

}  // namespace orv
