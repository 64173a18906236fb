#include "foundation/BiblioTexto.h"
#include "partners/InscricaoEstadual.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

struct TCasoIE {
    const char* UF;
    const char* IE;
    bool Valida;
};

// One valid registration per state and the same with a check digit changed, then the forms
// each state accepts or refuses on its own.
const TCasoIE kCasos[] = {
    {"AC", "0100482300112", true},   {"AC", "0100482300113", false}, {"AC", "5260181590828", true},
    {"AC", "010048230011", false},
    {"AL", "240000048", true},       {"AL", "243016603", true},      {"AL", "243016604", false},
    {"AL", "140000048", false},  // must begin 24
    {"AP", "030123459", true},       {"AP", "031318606", true},      {"AP", "031318607", false},
    {"AP", "030170071", true},       {"AP", "030170070", false},  // range 3017001-3019022: remainder 0 gives 1
    {"AM", "091390907", true},       {"AM", "091390908", false},     {"AM", "000000019", true},
    {"AM", "000000010", false},  // sum below 11: 11 - S, never 10
    {"BA", "12345663", true},        {"BA", "12345664", false},      {"BA", "61234557", true},
    {"BA", "61234558", false},       {"BA", "71234500", true},       {"BA", "96030825", true},
    {"BA", "81234534", true},        {"BA", "81234535", false},  // 8 keeps modulus 10
    {"BA", "123456630", false},
    {"CE", "246281901", true},       {"CE", "246281902", false},     {"CE", "1007", true},
    {"CE", "0000001007", false},  // more than nine digits
    {"DF", "4821993518139", true},   {"DF", "4821993518138", false},
    {"ES", "909378606", true},       {"ES", "909378607", false},
    {"GO", "109876547", true},       {"GO", "109876548", false},     {"GO", "105797502", true},
    {"GO", "110944020", true},       {"GO", "110944021", true},  // fixed exception
    {"GO", "101031051", true},       {"GO", "101031050", false},  // remainder 1 inside the range gives 1
    {"GO", "129876547", false},  // prefix 12 is not one of GO's
    {"MA", "432319409", true},       {"MA", "432319400", false},
    {"MT", "00130000019", true},     {"MT", "130000019", true},      {"MT", "130000010", false},
    {"MT", "87574911800", true},     {"MT", "875749118009", true},  // a longer text is checked on its first 11
    {"MT", "13000001", false},
    {"MS", "286252708", true},       {"MS", "286252709", false},     {"MS", "186252708", false},
    {"MG", "0623079040081", true},   {"MG", "0623079040082", false}, {"MG", "0623079040091", false},
    {"MG", "6018955597901", true},   {"MG", "PR1234", true},  // rural producer: no check
    {"PA", "157114708", true},       {"PA", "157114709", false},     {"PA", "257114708", false},
    {"PB", "104974605", true},       {"PB", "104974606", false},
    {"PR", "1234567850", true},      {"PR", "1234567851", false},    {"PR", "1234567860", false},
    {"PR", "5075291789", true},
    {"PE", "18100100000049", true},  {"PE", "18100100000048", false}, {"PE", "03423667127609", true},
    {"PE", "032141840", false},  // only the 14-digit form
    {"PI", "842684603", true},       {"PI", "842684604", false},
    {"RJ", "99999993", true},        {"RJ", "56321209", true},       {"RJ", "56321208", false},
    {"RN", "200400401", true},       {"RN", "233079203", true},      {"RN", "233079204", false},
    {"RS", "2243658792", true},      {"RS", "2244402600", true},     {"RS", "2243658793", false},
    {"RS", "4683658792", false},  // first three beyond 467
    {"RO", "101234503", true},       {"RO", "859952800", true},      {"RO", "859952801", true},  {"RO", "859952802", false},  // 859952801 passes only the second form
    {"RO", "00000000625213", true},  {"RO", "0000000062521-3", true},  // the second form ignores other characters
    {"RO", "00000000010090", true},  {"RO", "00000000010031", true},  // computed 10 carries 0, 11 carries 1
    {"RO", "00000000010091", false},
    {"RR", "240066281", true},       {"RR", "249078600", true},      {"RR", "240066282", false},
    {"RR", "140066281", false},
    {"SC", "251040852", true},       {"SC", "666176000", true},      {"SC", "251040853", false},
    {"SP", "110042490114", true},    {"SP", "110042490115", false},  {"SP", "110042491114", false},
    {"SP", "313721594009", true},    {"SP", "P011004243002", true},  {"SP", "P011004244002", false},
    {"SP", "P011004243", true},      {"SP", "11004249011", false},   {"SP", "11004249011A", false},
    {"SE", "092815901", true},       {"SE", "092815902", false},
    {"TO", "013962400", true},       {"TO", "013962401", false},
    // Exempt, empty, lower case, unknown state, punctuation and letters.
    {"SP", "ISENTO", true},          {"XX", "ISENTO", true},         {"RJ", "isento", true},
    {"MG", "ISENTA", true},          {"SP", "", true},               {"SP", "   ", true},
    {"SP", ".", false},              {"XX", ".", false},             {"XX", "110042490114", false},
    {"", "110042490114", false},     {"sp", "110042490114", true},   {"SP", " 110042490114 ", true},
    {"SP", "110.042.490.114", false}, {"RJ", "9999999A", false},      {"BA", "1234566A", false},
};

}  // namespace

TEST(InscricaoEstadual, ValidaPorEstado) {
    for (const TCasoIE& c : kCasos)
        EXPECT_EQ(ValidaIE(QString::fromLatin1(c.IE), QString::fromLatin1(c.UF)), c.Valida) << c.UF << " " << c.IE;
}

TEST(InscricaoEstadual, FormataNaMascaraDoEstado) {
    const struct {
        const char *UF, *IE, *Esperado;
    } casos[] = {
        {"SP", "110042490114", "110.042.490.114"},
        {"MG", "062307904008", "062.307.904/008"},  // twelve digits: three groups and the last three after "/"
        {"MG", "0623079040081", "062.307.904/0081"},
        {"AC", "12", "12../-"},  // the mask's punctuation after the last character stays
        {"AC", "0100482300112", "01.004.823/001-12"},
        {"PE", "18100100000049", "18.1.001.0000004-9"},
        {"RS", "2243658792", "224/3658792"},
        {"BA", "12345663", "123456-63"},
        {"RJ", "99999993", "99.999.99-3"},
        {"SP", "ISENTO", "ISENTO"},
        {"SP", "", ""},
        {"SP", "   ", ""},
        {"RJ", "999999931234", "99.999.99-31234"},  // beyond the mask: kept, unformatted
        {"XX", "1234567890", "1234567890"},          // no mask: kept whole
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormataIE(QString::fromLatin1(c.IE), QString::fromLatin1(c.UF)), QString::fromLatin1(c.Esperado))
            << c.UF << " " << c.IE;
}

// Callers store what they show: formatting then removing the punctuation gives back what was typed,
// for every state and every length a registration field holds.
TEST(InscricaoEstadual, FormatarNuncaPerdeCaracteres) {
    const QStringList ufs = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                             "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO", "XX"};
    const QString fonte = QStringLiteral("1234567890ABCDEFGHIJ");
    for (const QString& uf : ufs)
        for (int n = 1; n <= 20; ++n) {
            const QString ie = fonte.left(n);
            EXPECT_EQ(RemoveFormatacao(FormataIE(ie, uf)), ie) << uf.toStdString() << " " << n;
        }
}
