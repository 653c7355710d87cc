// TarnwickPrint: registers one plot command file without user interaction, or hands it
// over to the interactive client.

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "CKelvaneApp.h"
#include "twplatform/ProgramFolder.h"

namespace {

// Help text printed for --help. Its option and exit-code descriptions are prose only; nothing here
// parses them.
constexpr const char* kUsage =
    "使い方: TarnwickPrint -S -U <ユーザー> -P <パスワード> -F <出図ファイルまたはフォルダ> [-b] [-s] [-e]\n"
    "\n"
    "  -S   印刷ツールとしての呼び出し (必須)\n"
    "  -U   ログインするユーザー ID\n"
    "  -P   パスワード\n"
    "  -F   出図ファイル (XML または CSV)、または出図ファイルを置いたフォルダ\n"
    "       (フォルダのときは名前順で最初の CSV/XML ファイル)\n"
    "  -b   登録せず、指示内容を TarnwickClient に引き渡す\n"
    "  -s   引き渡したクライアントを /s 付きで起動する\n"
    "  -e   エラーで終わったとき、エラー行をテキストエディタで表示する\n"
    "\n"
    "オプションは \"-\" でも \"/\" でも書けます (/S と -S は同じ)。/home/... のようなパスは値として扱います。\n"
    "\n"
    "経過はユーザーフォルダの Comlog/出図ファイル指定エラー_<日時>.log などのログに書かれます。\n"
    "ユーザーフォルダは $TARNWICK_USER_DIR、なければ ${XDG_CONFIG_HOME:-$HOME/.config}/tarnwick です。\n"
    "\n"
    "登録できた出図の出図 ID は標準出力に、実行を終えた理由は標準エラー出力に 1 行で書かれます。\n"
    "\n"
    "終了コード: 0 登録完了 (警告まで)、156 (-100) 登録したがエラーあり (図面の除外など)、\n"
    "            56 (-200) 失敗 (何も登録していない。出図ファイルはログと同じ Comlog フォルダに残る)。\n";

#ifndef TARNWICK_VERSION
// Reported by --version when the build defines no version.
#define TARNWICK_VERSION "unknown"
#endif

}  // namespace

int main(int argc, char** argv) {
    // argv[0] is dropped, and the rest reach Run unchanged.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // --help and --version are found anywhere among the arguments, and --help wins when both
    // appear. Either one exits with 0 before CKelvaneApp is constructed.
    if (std::find(arguments.begin(), arguments.end(), "--help") != arguments.end()) {
        std::cout << kUsage;
        return 0;
    }
    if (std::find(arguments.begin(), arguments.end(), "--version") != arguments.end()) {
        std::cout << "QUILLON TarnwickPrint " << TARNWICK_VERSION << "\n";
        return 0;
    }
    // The app is given the program's folder, and the value Run returns passes through
    // processExitStatus before it becomes the process exit status.
    CKelvaneApp app(twplatform::programFolder());
    return processExitStatus(app.Run(arguments));
}
