/*
 * Defines which fields a label may use, computes the copies of the master fields that fill a
 * sheet, and stores models as a header in ModeloEtiquetas with one row per field in
 * EtiquetasItens. The catalogue is the gate: IncluiModelo and AlteraModelo first call
 * ValidaModelo, which refuses a field that CampoDoCatalogo does not find, and they store the
 * catalogue's spelling. CodItem identifies a field within its model and also gives the order in
 * which CarregaModelo returns it. AlteraModelo needs both the model as it was read and the edited
 * one, because it writes only their differences and checks the old values.
 */
#include "catalog/etiquetas/ModeloEtiquetas.h"

#include "foundation/CadastroDados.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"

#include <cfenv>
#include <cmath>
#include <QMap>

namespace orv {

// The names are in upper case, so a caller has to convert its text before searching the list, as
// ValidaMedidas does.
const QStringList& TabelasEtiqueta() {
    static const QStringList t{QStringLiteral("CLIENTES"), QStringLiteral("FORNECEDORES"), QStringLiteral("PRODUTOS")};
    return t;
}

// The alias in each expression belongs to the From text that ComandoBase builds for that source,
// so both must change together. Captions are not unique ("Telefone" appears three times for
// customers), which is why fields are looked up by expression. New expressions must be written
// without blanks, since CampoDoCatalogo removes them only from the text it searches for.
const QList<TCampoCatalogo>& CamposCatalogo(const QString& tabela) {
    static const QList<TCampoCatalogo> clientes{
        {"Cód.", "C.CodCli"}, {"Nome", "C.NomeCli"}, {"NomeFantasia", "C.NomeFantCli"}, {"Cnpj", "C.CnpjCli"},
        {"Insc.Est.", "C.IECli"}, {"CPF", "C.CpfCli"}, {"Cart.Identidade", "C.CICli"}, {"Logradouro", "C.EndCli"},
        {"N°", "C.NumEndCli"}, {"Complemento", "C.ComplEndCli"}, {"Bairro", "C.BairroCli"}, {"Cidade", "D.DescCidade"},
        {"UF", "C.CodUF"}, {"Cep", "C.CepCli"}, {"Telefone", "C.Tel1Cli"}, {"Data Nasc.", "C.DataNasc"},
        {"Endereço Ent", "C.Ent_EndCli"}, {"Bairro Ent", "C.Ent_BairroCli"}, {"Cidade Ent.", "C.Ent_CidadeCli"},
        {"UF Ent", "C.Ent_CodUF"}, {"Cep Ent", "C.Ent_CepCli"}, {"Contato Ent", "C.Ent_Contato"}, {"Telefone", "C.Ent_Tel"},
        {"Endereço Cob", "C.Cob_EndCli"}, {"Bairro Cob", "C.Cob_BairroCli"}, {"Cidade Cob", "C.Cob_CidadeCli"},
        {"UF Cob", "C.Cob_CodUF"}, {"Cep Cob", "C.Cob_CepCli"}, {"Contato Cob", "C.Cob_Contato"}, {"Telefone", "C.Cob_Tel"},
        {"Atividade", "A.DesAtivCli"}};
    static const QList<TCampoCatalogo> fornecedores{
        {"Cód.", "F.CodFor"}, {"Nome", "F.NomeFor"}, {"NomeFantasia", "F.NomeFantFor"}, {"Logradouro", "F.EndFor"},
        {"N°", "F.NumEndFor"}, {"Complemento", "F.ComplEndFor"}, {"Bairro", "F.BairroFor"}, {"Cidade", "D.DescCidade"},
        {"UF", "F.CodUF"}, {"Cep", "F.CepFor"}, {"Telefone", "F.TelFor"}, {"Fax", "F.FaxFor"}, {"Contato", "F.ContatoFor"},
        {"Cnpj", "F.CnpjFor"}, {"Insc.Est.", "F.IEFor"}};
    static const QList<TCampoCatalogo> produtos{
        {"Cód.Produto", "P.CodPro"}, {"Cód.Fabricante", "P.CodProFabr"}, {"Referência Interna", "P.ReferenciaInterna"},
        {"Descrição", "D.DescDescPro"}, {"Fabricante", "F.DesFabr"}, {"Peso", "P.Peso"}, {"Local", "P.Local"},
        {"Preço Venda", "P.PreVenda"}, {"2° Preço Venda", "P.PreVenda2"}};
    // A static empty list, so that an unknown source can also return a valid reference.
    static const QList<TCampoCatalogo> nenhum;
    const QString t = tabela.trimmed().toUpper();
    if (t == QLatin1String("CLIENTES")) return clientes;
    if (t == QLatin1String("FORNECEDORES")) return fornecedores;
    if (t == QLatin1String("PRODUTOS")) return produtos;
    return nenhum;
}

// Blanks and letter case do not matter: "c. codcli" finds "C.CodCli". Callers that store or run
// the expression use the one returned here, not the one they passed.
std::optional<TCampoCatalogo> CampoDoCatalogo(const QString& tabela, const QString& expressao) {
    QString e = expressao;
    e.remove(' ');
    for (const TCampoCatalogo& c : CamposCatalogo(tabela))
        if (c.Expressao.compare(e, Qt::CaseInsensitive) == 0) return c;
    return std::nullopt;
}

int ArredondaPar(double x) {
    // nearbyint rounds in the current mode; the default is to nearest, ties to even.
    const int modo = std::fegetround();
    // Sets the mode explicitly so that the result does not depend on the caller's, which is put
    // back afterwards. Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(x);
    std::fesetround(modo);
    return int(r);
}

// A field that is not printed is recognised by its asterisks: "Nome" becomes "*Nome*".
// MontaPesquisa removes them again for its messages.
QString LegendaCampo(const QString& descricao, bool imprimir) {
    return imprimir ? descricao : QStringLiteral("*") + descricao + QStringLiteral("*");
}

// Stops at the first wrong value, so the user sees one message at a time, beginning with the
// source.
void ValidaMedidas(const QString& tabela, int vert, int horiz, int linhas) {
    if (!TabelasEtiqueta().contains(tabela.trimmed().toUpper())) throw EOrvalis(QStringLiteral("Informe a origem dos dados!"));
    if (vert <= 0) throw EOrvalis(QStringLiteral("Informe o n° de etiquetas na vertical!"));
    if (horiz <= 0) throw EOrvalis(QStringLiteral("Informe o n° de etiquetas na horizontal!"));
    if (linhas <= 0) throw EOrvalis(QStringLiteral("Informe o n° de linhas por etiqueta!"));
}

// The masters themselves are the first label of the sheet, so only the other H * V - 1 labels are
// generated, row by row from left to right. With H = 3 and V = 2 each master gets five copies;
// with H = V = 1 the result is empty.
QVector<TCampoEtiqueta> ReplicaMestre(const QVector<TCampoEtiqueta>& mestres, int H, int V, int L) {
    // Checked here too because the steps below divide by H and by L * V.
    if (H <= 0 || V <= 0 || L <= 0) throw EOrvalis(QStringLiteral("Medidas da etiqueta inválidas!"));
    const int larguraPainel = 694, alturaPainel = 1300;
    // With 3 columns, 11 rows and 5 lines, passoV is 1300 / 55 = 23.6, rounded to 24, and passoH
    // is 694 / 3 = 231.3, rounded to 231.
    const int passoV = ArredondaPar(double(alturaPainel) / (L * V));
    const int passoH = ArredondaPar(double(larguraPainel) / H);
    QVector<TCampoEtiqueta> r;
    int proximo = mestres.size();
    // Copies are numbered above the highest master number, so no number repeats and reading by
    // CodItem returns the masters first.
    for (const TCampoEtiqueta& m : mestres) proximo = qMax(proximo, m.CodItem + 1);
    // Skips the place of the masters: with several columns the first copy goes to column 1 of row
    // 0, with a single column to row 1.
    int i = H == 1 ? 1 : 0;
    int j = 1;
    int b = 0;
    // A single column never reaches j == H after starting at 1: the row ends when j passes the
    // last column, whatever the count.
    while (i < V) {
        for (const TCampoEtiqueta& m : mestres) {
            TCampoEtiqueta c = m;
            // Only the masters become columns of the search. A copy keeps the other settings, so
            // the copies of a printed field are printed items as well.
            c.Mestre = false;
            c.CodItem = proximo++;
            // The offset grows by more than passoV per row, because b adds 20 each time a row
            // ends. In the example of 24 and 231, row 1 has b = 20 and lies 24 + 51 = 75 below the
            // master.
            c.Altura = i * passoV + m.Altura + ArredondaPar(i * 30.6 + b);
            // Column 2 of the same example lies 462 to the right of the master; a single column
            // keeps the master's left position.
            c.Esquerda = (j > 0 && H != 1) ? m.Esquerda + j * passoH : m.Esquerda;
            r.append(c);
        }
        ++j;
        if (j >= H) {
            ++i;
            j = 0;
            b += 20;
        }
    }
    return r;
}

QList<int> LinhasVerticaisDesigner() {
    QList<int> l;
    for (int i = 0; i <= 25; ++i) l << ArredondaPar(i * 29.4);
    return l;
}

QList<int> LinhasHorizontaisDesigner() {
    QList<int> l;
    // Starts at 1, so there is no line at the top edge; the 33 positions run from 29 to 970.
    for (int n = 1; n <= 33; ++n) l << ArredondaPar(n * 29.4);
    return l;
}

// Runs before a transaction is opened, so a refused model touches nothing in the database.
// GravaItens relies on the catalogue check made here.
void ValidaModelo(const TModeloEtiqueta& m) {
    if (m.Descricao.trimmed().isEmpty()) throw EOrvalis(QStringLiteral("Informe o nome da etiqueta!"));
    ValidaMedidas(m.Tabela, m.NumEtiqVert, m.NumEtiqHoriz, m.NumLinEtiq);
    if (m.NumMaxCarac <= 0 || m.TamFonte <= 0) throw EOrvalis(QStringLiteral("Valor inválido!"));
    if (m.Campos.isEmpty()) throw EOrvalis(QStringLiteral("Inclua ao menos um campo na etiqueta!"));
    for (const TCampoEtiqueta& c : m.Campos) {
        if (!CampoDoCatalogo(m.Tabela, c.Campo))
            throw EOrvalis(QStringLiteral("O campo \"%1\" não pertence aos campos de %2! O modelo não foi gravado.")
                               .arg(c.Descricao, m.Tabela.trimmed().toUpper()));
        // The kinds are those MontaPesquisa knows: 1 for a single value and 2 for a range; a field
        // with 0 gets no condition.
        if (c.Filtro < 0 || c.Filtro > 2)
            throw EOrvalis(QStringLiteral("Filtro inválido no campo \"%1\"!").arg(c.Descricao));
    }
}

namespace {
// Must run inside the caller's transaction and after ValidaModelo, because the catalogue result is
// dereferenced without a test. The old rows are removed first, so the model's list replaces
// whatever was stored under its code.
void GravaItens(const TModeloEtiqueta& m, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Delete From EtiquetasItens Where CodEtiqueta = :pCodEtiqueta"), {m.Codigo}, db);
    QSqlQuery q = Prepara(QStringLiteral(
                              "Insert Into EtiquetasItens (CodEtiqueta, CodItem, DescItem, Campo, Esquerda, Altura, Filtro, "
                              "Imprimir, CampoMestre, PesqComEnter) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          db);
    for (const TCampoEtiqueta& c : m.Campos) {
        // The stored expression is the catalogue's own text, not what came in.
        const TCampoCatalogo cat = *CampoDoCatalogo(m.Tabela, c.Campo);
        // Values are bound by position, so these calls must keep the order of the column list in
        // the Insert.
        q.addBindValue(m.Codigo);
        q.addBindValue(c.CodItem);
        q.addBindValue(c.Descricao);
        q.addBindValue(cat.Expressao);
        q.addBindValue(c.Esquerda);
        q.addBindValue(c.Altura);
        q.addBindValue(c.Filtro);
        q.addBindValue(c.Imprimir ? QStringLiteral("S") : QStringLiteral("N"));
        q.addBindValue(c.Mestre ? QStringLiteral("S") : QStringLiteral("N"));
        q.addBindValue(c.PesqComEnter ? QStringLiteral("S") : QStringLiteral("N"));
        Executa(q);
    }
}
}  // namespace

void IncluiModelo(TModeloEtiqueta& m, QSqlDatabase db) {
    ValidaModelo(m);
    TTransacao t(db);
    // The new code goes into a copy first; if a statement fails, the caller's model does not carry
    // the code of a record that was not stored.
    TModeloEtiqueta novo = m;
    novo.Codigo = ProximoCodigo(QStringLiteral("ModeloEtiquetas"), QStringLiteral("CodEtiqueta"), QString(), db);
    ExecutaSQL(QStringLiteral("Insert Into ModeloEtiquetas (CodEtiqueta, DescEtiqueta, Tabela, NumEtiqVert, NumEtiqHoriz, "
                              "NumLinEtiq, NumMaxCarac, TamFonte) Values (?, ?, ?, ?, ?, ?, ?, ?)"),
               {novo.Codigo, novo.Descricao.trimmed().toUpper(), novo.Tabela.trimmed().toUpper(), double(novo.NumEtiqVert),
                double(novo.NumEtiqHoriz), novo.NumLinEtiq, novo.NumMaxCarac, novo.TamFonte},
               db);
    // Comes after the header and uses novo, since only the copy holds the new code at this point.
    GravaItens(novo, db);
    t.Confirma();
    m.Codigo = novo.Codigo;
}

void AlteraModelo(const TModeloEtiqueta& lido, const TModeloEtiqueta& m, QSqlDatabase db) {
    ValidaModelo(m);
    // A field's columns as stored: the catalogue's own expression, flags as 'S'/'N'.
    const auto colunas = [](const QString& tabela, const TCampoEtiqueta& c) {
        // The model as read has not been validated, so an expression missing from the catalogue is
        // compared by its own text instead of failing here.
        const auto cat = CampoDoCatalogo(tabela, c.Campo);
        const auto sn = [](bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); };
        return QList<std::pair<QString, QVariant>>{
            {QStringLiteral("DescItem"), c.Descricao}, {QStringLiteral("Campo"), cat ? cat->Expressao : c.Campo},
            {QStringLiteral("Esquerda"), c.Esquerda},  {QStringLiteral("Altura"), c.Altura},
            {QStringLiteral("Filtro"), c.Filtro},      {QStringLiteral("Imprimir"), sn(c.Imprimir)},
            {QStringLiteral("CampoMestre"), sn(c.Mestre)}, {QStringLiteral("PesqComEnter"), sn(c.PesqComEnter)}};
    };
    // Fields are matched by CodItem. If a number occurs twice in a list, the last field with it is
    // the one kept.
    QMap<int, TCampoEtiqueta> antes, depois;
    for (const TCampoEtiqueta& c : lido.Campos) antes.insert(c.CodItem, c);
    for (const TCampoEtiqueta& c : m.Campos) depois.insert(c.CodItem, c);
    const auto outraEstacao = [] { return EOrvalis(kMsgRegistroOutraEstacao); };
    try {
        TTransacao t(db);
        // Touching the header locks the model against another workstation writing it meanwhile.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update ModeloEtiquetas Set CodEtiqueta = CodEtiqueta Where CodEtiqueta = ?"),
                                 {m.Codigo}, db);
        if (q.numRowsAffected() != 1) throw EOrvalis(QStringLiteral("Modelo de etiqueta não encontrado!"));
        // Handles the fields that were there when the model was read: gone from the edited model
        // means delete, otherwise update. A field moved from Esquerda 10 to 12 gives "Set Esquerda
        // = ?" with "CodEtiqueta = ? And CodItem = ? And Esquerda = ?", so it succeeds only while
        // the stored value is still 10.
        for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
            const auto velhas = colunas(lido.Tabela, it.value());
            QStringList onde{QStringLiteral("CodEtiqueta = ?"), QStringLiteral("CodItem = ?")};
            QVariantList valores{m.Codigo, it.key()};
            if (!depois.contains(it.key())) {
                // A deletion compares every column in the list, so a field that another
                // workstation has changed in one of them is not removed.
                for (const auto& [nome, valor] : velhas) {
                    onde << nome + QStringLiteral(" = ?");
                    valores << valor;
                }
                if (ExecutaSQL(QStringLiteral("Delete From EtiquetasItens Where ") + onde.join(QStringLiteral(" And ")), valores, db)
                        .numRowsAffected() != 1)
                    throw outraEstacao();
                continue;
            }
            const auto novas = colunas(m.Tabela, depois.value(it.key()));
            QStringList sets;
            QVariantList novosValores;
            // Both lists come from colunas and have the same order, so index i is the same column
            // in each. Columns that did not change stay out of the Where, which lets two
            // workstations change different columns of one field.
            for (int i = 0; i < velhas.size(); ++i) {
                if (velhas[i].second == novas[i].second) continue;
                sets << novas[i].first + QStringLiteral(" = ?");
                novosValores << novas[i].second;
                onde << velhas[i].first + QStringLiteral(" = ?");
                valores << velhas[i].second;
            }
            // An untouched field runs no statement, and an Update with an empty Set would be
            // invalid SQL.
            if (sets.isEmpty()) continue;
            // The new values come first because the placeholders of Set precede those of Where. No
            // affected row means that the field has disappeared or that an old value no longer
            // matches.
            if (ExecutaSQL(QStringLiteral("Update EtiquetasItens Set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" Where ") +
                               onde.join(QStringLiteral(" And ")),
                           novosValores + valores, db)
                    .numRowsAffected() != 1)
                throw outraEstacao();
        }
        // Inserts only the numbers that were absent when the model was read; the others were
        // handled in the loop above.
        for (auto it = depois.cbegin(); it != depois.cend(); ++it) {
            if (antes.contains(it.key())) continue;
            QStringList nomes{QStringLiteral("CodEtiqueta"), QStringLiteral("CodItem")};
            QVariantList valores{m.Codigo, it.key()};
            for (const auto& [nome, valor] : colunas(m.Tabela, it.value())) {
                nomes << nome;
                valores << valor;
            }
            ExecutaSQL(QStringLiteral("Insert Into EtiquetasItens (%1) Values (%2)")
                           .arg(nomes.join(QStringLiteral(", ")), QStringList(nomes.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                       valores, db);
        }
        t.Confirma();
    } catch (const EBancoDados& e) {
        // A field another workstation added under the same number meanwhile.
        if (e.ChaveDuplicada()) throw outraEstacao();
        // Other database errors go on unchanged to the caller.
        throw;
    }
}

bool ExcluiModelo(int codigo, QSqlDatabase db) {
    TTransacao t(db);
    ExecutaSQL(QStringLiteral("Delete From EtiquetasItens Where CodEtiqueta = ?"), {codigo}, db);
    QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From ModeloEtiquetas Where CodEtiqueta = ?"), {codigo}, db);
    // Leaves before Confirma when there is no such header, so the deletion of the items above is
    // not confirmed either.
    if (q.numRowsAffected() != 1) return false;
    t.Confirma();
    return true;
}

std::optional<TModeloEtiqueta> CarregaModelo(int codigo, QSqlDatabase db) {
    QSqlQuery h = ExecutaSQL(QStringLiteral("Select CodEtiqueta, DescEtiqueta, Tabela, NumEtiqVert, NumEtiqHoriz, NumLinEtiq, "
                                            "NumMaxCarac, TamFonte From ModeloEtiquetas Where CodEtiqueta = ?"),
                             {codigo}, db);
    if (!h.next()) return std::nullopt;
    TModeloEtiqueta m;
    m.Codigo = h.value(0).toInt();
    m.Descricao = h.value(1).toString();
    m.Tabela = h.value(2).toString().trimmed();
    // IncluiModelo writes these two counts as floating-point values, so they are rounded to the
    // nearest whole number when read back.
    m.NumEtiqVert = qRound(h.value(3).toDouble());
    m.NumEtiqHoriz = qRound(h.value(4).toDouble());
    m.NumLinEtiq = h.value(5).toInt();
    m.NumMaxCarac = h.value(6).toInt();
    m.TamFonte = h.value(7).toInt();
    // In item order: the master fields were numbered first.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodItem, DescItem, Campo, Esquerda, Altura, Filtro, Imprimir, CampoMestre, "
                                            "PesqComEnter From EtiquetasItens Where CodEtiqueta = ? Order By CodItem"),
                             {codigo}, db);
    while (q.next()) {
        TCampoEtiqueta c;
        c.CodItem = q.value(0).toInt();
        c.Descricao = q.value(1).toString();
        // Taken as stored, without a look at the catalogue: an unknown expression still loads and
        // is refused only when the model is saved or its statement is built.
        c.Campo = q.value(2).toString().trimmed();
        c.Esquerda = q.value(3).toInt();
        c.Altura = q.value(4).toInt();
        c.Filtro = q.value(5).toInt();
        // Only an exact "S" counts as true; an empty or null flag reads as false.
        c.Imprimir = q.value(6).toString() == QLatin1String("S");
        c.Mestre = q.value(7).toString() == QLatin1String("S");
        c.PesqComEnter = q.value(8).toString() == QLatin1String("S");
        m.Campos.append(c);
    }
    return m;
}

QList<QVariantList> ProcuraModelos(const QString& texto, QSqlDatabase db) {
    // Starting With compares a plain prefix, without wildcards. The text is put in upper case
    // because IncluiModelo stores the descriptions that way.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodEtiqueta, DescEtiqueta, Tabela From ModeloEtiquetas "
                                            "Where DescEtiqueta Starting With ? Order By DescEtiqueta"),
                             {texto.trimmed().toUpper()}, db);
    QList<QVariantList> r;
    while (q.next()) r.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString().trimmed()});
    return r;
}

TRelatorioGrafico GradeCalibracao() {
    TRelatorioGrafico r;
    r.Titulo = QStringLiteral("Grade");
    const QString fonte = QStringLiteral("Courier New");
    // Draws a numbered grid of 30 rows by 23 columns out of text alone, in the same font family as
    // the labels of MontaFolhasEtiquetas.
    for (int n = 1; n <= 30; ++n) {
        r.Texto(0, n, QString(120, '_'), fonte, 10);
        r.Texto(0.5, n + 1, QString::number(n), fonte, 10);
        // Four bars 0.3 apart make up the vertical stroke of each row: row 5 has them at 4.2, 4.5,
        // 4.8 and 5.1, and row 6 goes on at 5.2.
        for (int x = 1; x <= 23; ++x)
            for (double dy : {-0.8, -0.5, -0.2, 0.1}) r.Texto(x, n + dy, QStringLiteral("|"), fonte, 10);
    }
    for (int n = 1; n <= 23; ++n) r.Texto(n + 0.87, 0.9, QString::number(n), fonte, 10);
    return r;
}

}  // namespace orv
