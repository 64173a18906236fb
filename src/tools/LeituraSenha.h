#pragma once
// A secret for a command-line tool, never taken from the command line (every user of the computer
// reads the process list): typed at the terminal without echo or, when the input is not a terminal,
// the first line of the standard input.
#include <QString>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace orv {

inline QString LeSegredoDoTerminal(const char* pergunta) {
    const bool terminal = isatty(STDIN_FILENO);
    termios antes{};
    if (terminal) {
        std::fprintf(stderr, "%s", pergunta);
        tcgetattr(STDIN_FILENO, &antes);
        termios semEco = antes;
        semEco.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &semEco);
    }
    std::string linha;
    std::getline(std::cin, linha);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &antes);
        std::fprintf(stderr, "\n");
    }
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    return QString::fromStdString(linha);
}

}  // namespace orv
