#include "catalog/pesquisa/PesquisaProdutos.h"

#include "foundation/BiblioBanco.h"
#include "foundation/CargaEmMassa.h"

#include <QDateTime>
#include <algorithm>
#include <array>
#include <cstring>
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
    static const QString& UmCaractere(uchar c) {
        static const std::array<QString, 128> textos = [] {
            std::array<QString, 128> t;
            for (int i = 0; i < 128; ++i) t[size_t(i)] = QString(QChar(i));
            return t;
        }();
        return textos[c];
    }

    QString Texto(const TLeituraSQL& q, int coluna) {
        const char* dados = nullptr;
        qsizetype tamanho = 0;
        if (!q.BytesTexto(coluna, &dados, &tamanho)) return q.Texto(coluna);
        // The yes/no flags and the empty texts cost no heap block, in any answer.
        if (tamanho == 0) return QStringLiteral("");   // empty, not null, as decoding gives it
        if (tamanho == 1 && uchar(dados[0]) < 0x80) return UmCaractere(uchar(dados[0]));
        // A short answer gains nothing from sharing and would pay for the map's blocks: the first
        // rows are decoded as they come.
        if (m_linhas < kLinhasSemMapa) {
            ++m_linhas;
            return QString::fromUtf8(dados, tamanho);
        }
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
    static constexpr int kLinhasSemMapa = 8;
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
    // Room for a few rows first, and for the rest of the batch once they are exceeded: a search by
    // code does not pay for a list of 4,096 rows (a block the kernel maps and unmaps on every
    // search), and a long answer is not moved again and again as its list doubles.
    Reserva(destino, std::min<size_t>(maximo, kReservaInicial));
    size_t lidas = 0;
    while (lidas < maximo) {
        if (!m_leitura || !m_leitura->Aberta()) {
            if (m_proximo >= m_comandos.size()) break;
            const TComandoSQL& c = m_comandos[m_proximo++];
            m_leitura = std::make_unique<TLeituraSQL>(c.Texto, c.Valores, m_db, TLeituraSQL::Mantido);
        }
        if (!m_leitura->Proxima()) continue;
        if (destino.size() == destino.capacity() && maximo < 1u << 20) Reserva(destino, maximo - lidas);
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

namespace {

// The distinct words of every text, kept once in blocks that never move, each with a number in
// the order it was first met.
class TVocabulario {
public:
    uint32_t Numero(std::string_view palavra) {
        auto it = m_numeros.find(palavra);
        if (it != m_numeros.end()) return it->second;
        if (m_livre < palavra.size()) {
            m_blocos.push_back(std::make_unique<char[]>(kBloco));
            m_fim = m_blocos.back().get();
            m_livre = kBloco;
        }
        std::memcpy(m_fim, palavra.data(), palavra.size());
        const std::string_view guardada(m_fim, palavra.size());
        m_fim += palavra.size();
        m_livre -= palavra.size();
        const uint32_t n = uint32_t(m_palavras.size());
        m_palavras.push_back(guardada);
        m_numeros.emplace(guardada, n);
        return n;
    }
    const std::vector<std::string_view>& Palavras() const { return m_palavras; }

private:
    static constexpr size_t kBloco = 1 << 20;   // a word takes at most 240 bytes
    std::vector<std::unique_ptr<char[]>> m_blocos;
    char* m_fim = nullptr;
    size_t m_livre = 0;
    std::vector<std::string_view> m_palavras;
    std::unordered_map<std::string_view, uint32_t> m_numeros;
};

}  // namespace

void ReconstroiIndicePalavras(QSqlDatabase db, const std::function<void(const QString&)>& progresso, int conexoes) {
    auto executa = [&](const QString& sql) {
        TTransacao t(db);
        ExecutaSQL(sql, {}, db);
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
    // put into its place in a key of millions of entries; built at the end, each key is one sort,
    // and the two sorts run at once. The rows are unique by construction.
    static const char* const kChaves[][3] = {
        {"InfComplPalavras", "PK_InfComplPalavras", "Palavra, CodPro"},
        {"InfComplSufixos", "PK_InfComplSufixos", "Sufixo, Palavra"},
    };
    for (const auto& k : kChaves)
        executa(QStringLiteral("Alter Table %1 Drop Constraint %2").arg(QLatin1String(k[0]), QLatin1String(k[1])));
    bool chavesDeVolta = false;
    try {
        // The texts are split here rather than by the engine's procedure, whose string work costs
        // the engine several times what writing the rows does.
        TVocabulario vocabulario;
        std::vector<uint64_t> pares;   // word number, product code
        {
            TLeituraSQL q(QStringLiteral("Select CodPro, InfCompl From Produtos Where InfCompl Is Not Null"), QVariantList(), db);
            std::vector<std::string_view> palavras;
            QByteArray copia;
            while (q.Proxima()) {
                const char* dados = nullptr;
                qsizetype tamanho = 0;
                if (!q.BytesTexto(1, &dados, &tamanho)) {
                    copia = q.Texto(1).toUtf8();
                    dados = copia.constData();
                    tamanho = copia.size();
                }
                palavras.clear();
                PalavrasIndice(std::string_view(dados, size_t(tamanho)), palavras);
                const uint32_t codPro = uint32_t(q.Inteiro(0));
                for (const std::string_view w : palavras) pares.push_back(uint64_t(vocabulario.Numero(w)) << 32 | codPro);
            }
        }
        const std::vector<std::string_view>& distintas = vocabulario.Palavras();
        avisa(QStringLiteral("palavras dos textos: %1 linhas, %2 palavras distintas").arg(pares.size()).arg(distintas.size()));

        // Rows written in the order of their keys: a word's products, a suffix's words, end up on
        // neighbouring pages, as the searches read them.
        std::vector<uint32_t> ordem(distintas.size());
        for (uint32_t i = 0; i < ordem.size(); ++i) ordem[i] = i;
        std::sort(ordem.begin(), ordem.end(), [&](uint32_t a, uint32_t b) { return distintas[a] < distintas[b]; });
        std::vector<uint32_t> posicao(distintas.size());
        for (uint32_t i = 0; i < ordem.size(); ++i) posicao[ordem[i]] = i;
        // The product code's sign bit flipped: signed codes sort as numbers.
        for (uint64_t& p : pares) p = uint64_t(posicao[p >> 32]) << 32 | (uint32_t(p) ^ 0x80000000u);
        std::sort(pares.begin(), pares.end());
        std::vector<std::pair<std::string_view, uint32_t>> sufixos;   // suffix, word's position
        {
            std::vector<std::string_view> s;
            for (uint32_t i = 0; i < ordem.size(); ++i) {
                s.clear();
                SufixosIndice(distintas[ordem[i]], s);
                for (const std::string_view x : s) sufixos.emplace_back(x, i);
            }
        }
        std::sort(sufixos.begin(), sufixos.end());

        const TTabelaMassa tPalavras{QStringLiteral("INFCOMPLPALAVRAS"),
                                     {{QStringLiteral("PALAVRA"), 60}, {QStringLiteral("CODPRO"), 0}},
                                     pares.size(),
                                     [&](size_t i, TLinhaMassa& l) {
                                         l.Texto(0, distintas[ordem[pares[i] >> 32]]);
                                         l.Inteiro(1, int(uint32_t(pares[i]) ^ 0x80000000u));
                                     },
                                     QStringLiteral("índice de palavras")};
        const TTabelaMassa tSufixos{QStringLiteral("INFCOMPLSUFIXOS"),
                                    {{QStringLiteral("SUFIXO"), 60}, {QStringLiteral("PALAVRA"), 60}},
                                    sufixos.size(),
                                    [&](size_t i, TLinhaMassa& l) {
                                        l.Texto(0, sufixos[i].first);
                                        l.Texto(1, distintas[ordem[sufixos[i].second]]);
                                    },
                                    QStringLiteral("sufixos das palavras")};
        InsereEmMassa(db, {tPalavras, tSufixos}, conexoes, progresso);
        std::vector<TLoteSQL> chaves;
        for (const auto& k : kChaves)
            chaves.push_back({QStringLiteral("chave %1").arg(QLatin1String(k[1])),
                              QStringLiteral("Alter Table %1 Add Constraint %2 Primary Key (%3)")
                                  .arg(QLatin1String(k[0]), QLatin1String(k[1]), QLatin1String(k[2]))});
        ExecutaEmParalelo(db, std::min(conexoes, 2), chaves, progresso);
        chavesDeVolta = true;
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
