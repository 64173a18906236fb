#include "exchange/serasa/ArquivoSerasa.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"

#include <QFile>
#include <QSaveFile>
#include <QHash>
#include <QSet>
#include <cmath>

namespace orv::serasa {

namespace {

namespace header {
inline constexpr TCampoSerasa Campos[] = {{1, 2}, {3, 20}, {23, 14}, {37, 8}, {45, 8}, {53, 1}, {54, 47}, {101, 4}, {105, 26}};
}
namespace relacionamento {
inline constexpr TCampoSerasa Campos[] = {{1, 2}, {3, 14}, {17, 2}, {19, 8}, {27, 1}, {28, 103}};
}
namespace titulo {
inline constexpr TCampoSerasa Campos[] = {{1, 2}, {3, 14}, {17, 2}, {19, 10}, {29, 8}, {37, 13}, {50, 8}, {58, 8}, {66, 34}, {100, 31}};
}
namespace trailer {
inline constexpr TCampoSerasa Campos[] = {{1, 2}, {3, 11}, {14, 44}, {58, 11}, {69, 62}};
}
static_assert(CobreRegistro(header::Campos) && CobreRegistro(relacionamento::Campos) && CobreRegistro(titulo::Campos) &&
              CobreRegistro(trailer::Campos));

// Positions of the conciliation file.
inline constexpr TCampoSerasa kConcDataLimite{45, 8};
inline constexpr TCampoSerasa kConcCNPJ{3, 14};
inline constexpr TCampoSerasa kConcTitulo{68, 20};
inline constexpr TCampoSerasa kConcTituloAlt{19, 10};
inline constexpr TCampoSerasa kConcPagamento{58, 8};

// Each value left-justified in its field with spaces, cut at the field's width.
template <size_t N>
QString Monta(const TCampoSerasa (&campos)[N], const QStringList& valores) {
    Q_ASSERT(valores.size() == int(N));
    QString linha;
    linha.reserve(kTamanhoRegistro);
    for (size_t i = 0; i < N; ++i) linha += valores.at(int(i)).leftJustified(campos[i].Largura, QLatin1Char(' '), true);
    return linha;
}

QString Zeros(qint64 n, int largura) { return QString::number(n).rightJustified(largura, QLatin1Char('0'), true); }

QString Pedaco(const QString& linha, const TCampoSerasa& c) { return linha.mid(c.Posicao - 1, c.Largura); }

// The rows both lists consider, with the columns a title needs. The documents come first (those of
// the period by their date), their instalments by the document's key, and the customers are read
// once into a hash rather than looked up again for each of their instalments: the "+ 0" and "|| ''"
// keep the engine from turning the joins around, whatever its statistics say.
const QString kSelecao = QStringLiteral(
    "Select t.CodCli, t.Documento, t.NPrest, c.NomeCli, c.CNPJCli,\n"
    "  Coalesce(NullIf(Trim(t.Duplicata), ''), t.Documento) as Titulo,\n"
    "  r.DataEmi, t.DataVenc, t.DataPagto, t.ValPrest\n"
    "From CtItRec t\n"
    "Join CtReceb r on r.CodCli + 0 = t.CodCli and r.Documento || '' = t.Documento\n"
    "Join Clientes c on c.CodCli + 0 = t.CodCli\n"
    "Where t.ValPrest > 0 and Coalesce(t.Inativa, 'N') <> 'S' and Coalesce(Trim(c.CNPJCli), '') <> ''\n"
    "  and (Coalesce(Trim(t.DocGrupo), '') = '' or t.DocGrupo = 'GRUPO')\n");
const QString kOrdem = QStringLiteral("Order by c.NomeCli, t.CodCli, t.DataVenc, t.Documento, t.NPrest");

void ExigePeriodo(const TFiltroSerasa& f) {
    if (!f.Inicio.isValid() || !f.Fim.isValid()) throw EOrvalis(QStringLiteral("Informe período inicial e final!"));
}

QList<TTituloSerasa> Lista(const TSentencaSerasa& s, QSqlDatabase db) {
    QList<TTituloSerasa> r;
    TLeituraSQL q(s.SQL, s.Valores, db);
    while (q.Proxima()) {
        TTituloSerasa t;
        t.CodCli = q.Inteiro(0);
        t.Documento = q.Texto(1);
        t.NPrest = q.Inteiro(2);
        t.Cliente = q.Texto(3);
        t.CNPJ = q.Texto(4).trimmed();
        t.Titulo = q.Texto(5).trimmed();
        t.Emissao = q.Data(6);
        t.Vencimento = q.Data(7);
        t.Pagamento = q.Data(8);
        t.Valor = q.Real(9);
        r << t;
    }
    return r;
}

QString Identifica(const TTituloSerasa& t) {
    return QStringLiteral("título %1 de %2").arg(t.Titulo, t.Cliente.trimmed());
}

[[noreturn]] void AlteradoPorOutro(const QString& quem) {
    throw EOrvalis(QStringLiteral("O %1 foi alterado por outro usuário! Filtre novamente antes de gerar o arquivo.").arg(quem));
}

// Marks go by batches of titles, one statement each: a file of 100,000 titles would otherwise take
// 100,000 round trips. A batch travels as one parameter, its keys packed one after the other
// (TPacoteChaves), and a block unpacks them and runs the same conditional update for each key,
// counting what it changed; the batch's count is checked against the batch. (One update whose
// condition lists every key of the batch costs more than it saves: the engine weighs each key
// against each row it fetches. A block of one written update per key is limited by the tables a
// statement may hold in use, 256, to about a hundred keys.)
//
// The pack is bytes (OCTETS), so that the block reaches each key by its byte position; texts go in
// as their UTF-8 bytes and come out converted back.
class TPacoteChaves {
public:
    static constexpr qsizetype kTamanho = 32000;
    bool Cabe(const QByteArray& texto) const { return m_bytes.size() + kCampoInteiro * 2 + kCampoTamanho + texto.size() <= kTamanho; }
    void Inteiro(qint64 n) { m_bytes += QByteArray::number(n).rightJustified(kCampoInteiro, ' '); }
    void Texto(const QByteArray& utf8) {
        m_bytes += QByteArray::number(utf8.size()).rightJustified(kCampoTamanho, ' ');
        m_bytes += utf8;
    }
    const QByteArray& Bytes() const { return m_bytes; }
    void Limpa() { m_bytes.clear(); }

    // PSQL that reads the next integer / text at P into the variable, advancing P.
    static QString LeInteiro(const QString& variavel) {
        return QStringLiteral("%1 = CAST(SUBSTRING(K FROM P FOR %2) AS BIGINT); P = P + %2;\n").arg(variavel).arg(kCampoInteiro);
    }
    static QString LeTexto(const QString& variavel, const QString& tipo) {
        return QStringLiteral("L = CAST(SUBSTRING(K FROM P FOR %1) AS INTEGER); P = P + %1;\n"
                              "%2 = CAST(SUBSTRING(K FROM P FOR L) AS %3); P = P + L;\n")
            .arg(kCampoTamanho)
            .arg(variavel, tipo);
    }
    // The block's head: the pack as its one parameter, P its position.
    static QString Parametro() { return QStringLiteral("K VARCHAR(%1) CHARACTER SET OCTETS = ?").arg(kTamanho); }
    static QString Variaveis() { return QStringLiteral("DECLARE P INTEGER = 1;\nDECLARE L INTEGER;\n"); }

private:
    static constexpr int kCampoInteiro = 11, kCampoTamanho = 4;
    QByteArray m_bytes;
};

// Runs `atualizacao` (an update whose condition is the state the list showed) over the titles by
// batches. A batch whose count falls short names the title another workstation changed: the one
// of its rows this transaction did not write.
void MarcaTitulos(const QString& atualizacao, const QList<const TTituloSerasa*>& titulos, QSqlDatabase db) {
    if (titulos.isEmpty()) return;
    QSqlQuery q = Prepara(QStringLiteral("EXECUTE BLOCK (%1) RETURNS (FEITOS INTEGER) AS\n%2"
                                         "DECLARE C TYPE OF COLUMN CtItRec.CodCli;\n"
                                         "DECLARE D TYPE OF COLUMN CtItRec.Documento;\n"
                                         "DECLARE N TYPE OF COLUMN CtItRec.NPrest;\n"
                                         "BEGIN\nFEITOS = 0;\nWHILE (P <= OCTET_LENGTH(K)) DO BEGIN\n%3%4%5"
                                         "  %6 and CodCli = : C and Documento = : D and NPrest = : N;\n"
                                         "  FEITOS = FEITOS + ROW_COUNT;\nEND\nSUSPEND;\nEND")
                              .arg(TPacoteChaves::Parametro(), TPacoteChaves::Variaveis(), TPacoteChaves::LeInteiro(QStringLiteral("C")),
                                   TPacoteChaves::LeTexto(QStringLiteral("D"), QStringLiteral("TYPE OF COLUMN CtItRec.Documento")),
                                   TPacoteChaves::LeInteiro(QStringLiteral("N")), atualizacao),
                          db);
    TPacoteChaves pacote;
    qsizetype inicio = 0;
    auto executa = [&](qsizetype fim) {
        q.addBindValue(pacote.Bytes());
        Executa(q);
        const int feitos = q.next() ? q.value(0).toInt() : -1;
        q.finish();
        pacote.Limpa();
        const QList<const TTituloSerasa*> lote = titulos.mid(inicio, fim - inicio);
        inicio = fim;
        if (feitos == lote.size()) return;
        for (const TTituloSerasa* x : lote)
            if (!ValorSQL(QStringLiteral("Select 1 From CtItRec Where CodCli = ? and Documento = ? and NPrest = ? "
                                         "and Rdb$Record_Version = Current_Transaction"),
                          {x->CodCli, x->Documento, x->NPrest}, db)
                     .isValid())
                AlteradoPorOutro(Identifica(*x));
        AlteradoPorOutro(QStringLiteral("título %1").arg(lote.first()->Titulo));
    };
    for (qsizetype i = 0; i < titulos.size(); ++i) {
        const QByteArray documento = titulos[i]->Documento.toUtf8();
        if (!pacote.Cabe(documento)) executa(i);
        pacote.Inteiro(titulos[i]->CodCli);
        pacote.Texto(documento);
        pacote.Inteiro(titulos[i]->NPrest);
    }
    executa(titulos.size());
}

// The customers of the marked open titles not yet reported, in the order they first appear, marked
// in batches; each with the date of its first sales order, for its relationship record. The mark
// is conditional and counted: a customer is reported when its update took, and only then.
QList<std::pair<const TTituloSerasa*, QDate>> MarcaClientes(const QList<const TTituloSerasa*>& abertas, QSqlDatabase db) {
    QList<const TTituloSerasa*> clientes;
    QHash<int, const TTituloSerasa*> porCodigo;
    for (const TTituloSerasa* x : abertas)
        if (!porCodigo.contains(x->CodCli)) porCodigo.insert(x->CodCli, x), clientes << x;
    QList<std::pair<const TTituloSerasa*, QDate>> r;
    if (clientes.isEmpty()) return r;
    QSqlQuery q = Prepara(QStringLiteral("EXECUTE BLOCK (%1) RETURNS (CODCLI TYPE OF COLUMN Clientes.CodCli, PRIMEIRA TYPE OF COLUMN Pedidos.Data) AS\n%2"
                                         "BEGIN\nWHILE (P <= OCTET_LENGTH(K)) DO BEGIN\n%3"
                                         "  UPDATE Clientes SET TrSerasa = 'S' WHERE TrSerasa IS DISTINCT FROM 'S' and CodCli = : CODCLI;\n"
                                         "  IF (ROW_COUNT = 1) THEN BEGIN\n"
                                         "    PRIMEIRA = (SELECT MIN(p.Data) FROM Pedidos p WHERE p.CodCli = : CODCLI);\n"
                                         "    SUSPEND;\n"
                                         "  END\n"
                                         "END\nEND")
                              .arg(TPacoteChaves::Parametro(), TPacoteChaves::Variaveis(), TPacoteChaves::LeInteiro(QStringLiteral("CODCLI"))),
                          db);
    TPacoteChaves pacote;
    auto executa = [&] {
        q.addBindValue(pacote.Bytes());
        Executa(q);
        while (q.next()) r << std::pair{porCodigo.value(q.value(0).toInt()), q.value(1).toDate()};
        q.finish();
        pacote.Limpa();
    };
    for (const TTituloSerasa* x : clientes) {
        if (!pacote.Cabe({})) executa();
        pacote.Inteiro(x->CodCli);
    }
    executa();
    return r;
}

}  // namespace

QString Centavos13(double valor) { return Zeros(std::llround(valor * 100.0), 13); }

QString DataSerasa(const QDate& data) { return data.isValid() ? data.toString(QStringLiteral("yyyyMMdd")) : QString(8, QLatin1Char(' ')); }

QString RegistroHeader(const QString& cnpjEmpresa, const QDate& inicioPeriodo, const QDate& hoje) {
    return Monta(header::Campos, {QStringLiteral("00"), QStringLiteral("RELATO COMP NEGOCIOS"), CNPJSemMascara(cnpjEmpresa), DataSerasa(inicioPeriodo),
                                  DataSerasa(hoje), QStringLiteral("S"), QString(), QStringLiteral("V.01"), QString()});
}

QString RegistroRelacionamento(const QString& cnpj, const QDate& primeiraCompra, const QDate& hoje) {
    // Without an order the customer counts as an old one, as a date of "never" would.
    const bool antigo = !primeiraCompra.isValid() || primeiraCompra.daysTo(hoje) / 365 != 0;
    return Monta(relacionamento::Campos, {QStringLiteral("01"), CNPJSemMascara(cnpj), QStringLiteral("01"), DataSerasa(primeiraCompra),
                                          antigo ? QStringLiteral("1") : QStringLiteral("2"), QString()});
}

QString RegistroTitulo(const QString& cnpj, const QDate& emissao, double valor, const QDate& vencimento, const QDate& pagamento,
                       const QString& numero) {
    return Monta(titulo::Campos, {QStringLiteral("01"), CNPJSemMascara(cnpj), QStringLiteral("05"), QString(), DataSerasa(emissao),
                                  Centavos13(valor), DataSerasa(vencimento), DataSerasa(pagamento),
                                  QStringLiteral("#D") + numero.leftJustified(32, QLatin1Char(' '), true), QString()});
}

QString RegistroTrailer(int relacionamentos, int titulos) {
    return Monta(trailer::Campos, {QStringLiteral("99"), Zeros(relacionamentos, 11), QString(), Zeros(titulos, 11), QString()});
}

TSentencaSerasa SentencaAbertas(const TFiltroSerasa& f) {
    TSentencaSerasa s{kSelecao + QStringLiteral("  and t.DataPagto is null and r.DataEmi between ? and ?\n"), {f.Inicio, f.Fim}};
    if (f.Agrupamento == TAgrupamento::Agrupados) s.SQL += QStringLiteral("  and t.DocGrupo = 'GRUPO'\n");
    if (f.Agrupamento == TAgrupamento::NaoAgrupados) s.SQL += QStringLiteral("  and Coalesce(Trim(t.DocGrupo), '') = ''\n");
    if (!f.Finalizadoras.isEmpty()) {
        QStringList marcas;
        for (int c : f.Finalizadoras) {
            marcas << QStringLiteral("?");
            s.Valores << c;
        }
        s.SQL += QStringLiteral("  and r.CodFinal in (%1)\n").arg(marcas.join(QStringLiteral(", ")));
    }
    s.SQL += f.Enviados ? QStringLiteral("  and t.StatusSerasa = 0\n") : QStringLiteral("  and t.StatusSerasa is null\n");
    s.SQL += kOrdem;
    return s;
}

TSentencaSerasa SentencaPagas(const TFiltroSerasa& f) {
    TSentencaSerasa s{kSelecao + QStringLiteral("  and t.DataPagto between ? and ?\n"), {f.Inicio, f.Fim}};
    s.SQL += f.Enviados ? QStringLiteral("  and t.StatusSerasa >= 0\n") : QStringLiteral("  and t.StatusSerasa = 0\n");
    s.SQL += kOrdem;
    return s;
}

QList<TTituloSerasa> ListaAbertas(const TFiltroSerasa& f, QSqlDatabase db) {
    ExigePeriodo(f);
    return Lista(SentencaAbertas(f), db);
}

QList<TTituloSerasa> ListaPagas(const TFiltroSerasa& f, QSqlDatabase db) {
    ExigePeriodo(f);
    return Lista(SentencaPagas(f), db);
}

TResultadoSerasa GeraArquivo(const QString& arquivo, const TFiltroSerasa& f, const QList<TTituloSerasa>& abertas,
                             const QList<TTituloSerasa>& pagas, const QDate& hoje, QSqlDatabase db) {
    ExigePeriodo(f);
    TResultadoSerasa r;
    QSaveFile saida(arquivo);
    {
        TTransacao t(db);
        QStringList relacionamentos, titulos;
        QList<const TTituloSerasa*> marcadas, pagasMarcadas;
        for (const TTituloSerasa& x : abertas)
            if (x.Marcado) marcadas << &x;
        for (const TTituloSerasa& x : pagas) pagasMarcadas << &x;
        for (const auto& [x, primeira] : MarcaClientes(marcadas, db)) relacionamentos << RegistroRelacionamento(x->CNPJ, primeira, hoje);
        for (const TTituloSerasa* x : marcadas) titulos << RegistroTitulo(x->CNPJ, x->Emissao, x->Valor, x->Vencimento, QDate(), x->Titulo);
        for (const TTituloSerasa* x : pagasMarcadas)
            titulos << RegistroTitulo(x->CNPJ, x->Emissao, x->Valor, x->Vencimento, x->Pagamento, x->Titulo);
        MarcaTitulos(QStringLiteral("Update CtItRec Set StatusSerasa = 0 Where DataPagto is null and ") +
                         (f.Enviados ? QStringLiteral("StatusSerasa = 0") : QStringLiteral("StatusSerasa is null")),
                     marcadas, db);
        MarcaTitulos(QStringLiteral("Update CtItRec Set StatusSerasa = 1 Where DataPagto is not null and ") +
                         (f.Enviados ? QStringLiteral("StatusSerasa >= 0") : QStringLiteral("StatusSerasa = 0")),
                     pagasMarcadas, db);
        if (titulos.isEmpty()) throw EOrvalis(QStringLiteral("Nenhum título marcado ou pago no período para gerar o arquivo!"));
        const QString cnpjEmp = ValorSQL(QStringLiteral("Select CNPJEmp From Config"), {}, db).toString();
        r.Linhas << RegistroHeader(cnpjEmp, f.Inicio, hoje) << relacionamentos << titulos
                 << RegistroTrailer(relacionamentos.size(), titulos.size());
        r.Relacionamentos = relacionamentos.size();
        r.Titulos = titulos.size();
        const QByteArray bytes = (r.Linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
        if (!saida.open(QIODevice::WriteOnly) || saida.write(bytes) != bytes.size() || !saida.flush())
            throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo %1!").arg(arquivo));
        t.Confirma();
    }
    if (!saida.commit())
        throw EOrvalis(QStringLiteral("Os títulos foram marcados como enviados, mas o arquivo %1 não pôde ser gravado!").arg(arquivo));
    return r;
}

QStringList ConciliaLinhas(const QStringList& linhas, QSqlDatabase db) {
    if (linhas.isEmpty() || !linhas.first().contains(QLatin1String("CONCILIA")))
        throw EOrvalis(QStringLiteral("Arquivo não é arquivo de conciliação!"));
    const QString textoLimite = Pedaco(linhas.first(), kConcDataLimite);
    const QDate limite = QDate::fromString(textoLimite, QStringLiteral("yyyyMMdd"));
    if (!limite.isValid())
        throw EOrvalis(QStringLiteral("Data de referência do arquivo de conciliação inválida: \"%1\"!").arg(textoLimite));
    QStringList r = linhas;
    // The customer's CNPJ decides which of the instalments that carry the number is meant.
    QSqlQuery q = Prepara(QStringLiteral("Select Max(t.DataPagto) From CtItRec t Join Clientes c on c.CodCli = t.CodCli\n"
                                         "Where (t.Duplicata = ? or (Coalesce(Trim(t.Duplicata), '') = '' and t.Documento = ?))\n"
                                         "  and t.DataPagto <= ? and c.CNPJCli = ?"),
                          db);
    for (int i = 1; i < r.size() - 1; ++i) {
        QString& l = r[i];
        QString numero = Pedaco(l, kConcTitulo).trimmed();
        if (numero.isEmpty()) numero = Pedaco(l, kConcTituloAlt).trimmed();
        const QString cnpj = Pedaco(l, kConcCNPJ).trimmed();
        QDate pagamento;
        if (!numero.isEmpty() && !cnpj.isEmpty()) {
            for (const QVariant& v : QVariantList{numero, numero, limite, cnpj}) q.addBindValue(v);
            Executa(q);
            if (q.next()) pagamento = q.value(0).toDate();
            q.finish();
        }
        if (l.size() < kConcPagamento.Posicao + kConcPagamento.Largura - 1)
            l = l.leftJustified(kConcPagamento.Posicao + kConcPagamento.Largura - 1, QLatin1Char(' '));
        l.replace(kConcPagamento.Posicao - 1, kConcPagamento.Largura, DataSerasa(pagamento));
    }
    return r;
}

QString ConciliaArquivo(const QString& arquivo, QSqlDatabase db) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) throw EOrvalis(QStringLiteral("Não foi possível abrir o arquivo %1!").arg(arquivo));
    const QByteArray dados = f.readAll();
    f.close();
    const bool crlf = dados.contains("\r\n");
    QStringList linhas = QString::fromLatin1(dados).split(QLatin1Char('\n'));
    for (QString& l : linhas)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    const bool finalNovaLinha = !linhas.isEmpty() && linhas.last().isEmpty();
    if (finalNovaLinha) linhas.removeLast();
    const QStringList resposta = ConciliaLinhas(linhas, db);
    const QString fim = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const QByteArray bytes = (resposta.join(fim) + (finalNovaLinha ? fim : QString())).toLatin1();
    const QString nome = arquivo + QStringLiteral(".CON");
    QSaveFile s(nome);
    if (!s.open(QIODevice::WriteOnly) || s.write(bytes) != bytes.size() || !s.commit())
        throw EOrvalis(QStringLiteral("Não foi possível gravar o arquivo %1!").arg(nome));
    return nome;
}

}  // namespace orv::serasa
