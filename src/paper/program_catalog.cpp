/*
 * Holds the program's one paper catalog in a function-local static pointer, with a counter that
 * each SetProgramPapers call raises, a null install included.
 */
#include "paper/program_catalog.h"

namespace orvella {

namespace {

std::unique_ptr<TPapersV2>& installed()
{
    static std::unique_ptr<TPapersV2> catalog;
    return catalog;
}

uint64_t& installs()
{
    static uint64_t count = 0;
    return count;
}

}  // namespace

bool HasProgramPapers() { return installed() != nullptr; }

TPapersV2& ProgramPapers()
{
    if (!installed())
        throw EPaperCatalog("用紙情報が読み込まれていません");
    return *installed();
}

void SetProgramPapers(std::unique_ptr<TPapersV2> catalog)
{
    installed() = std::move(catalog);
    ++installs();
}

uint64_t ProgramPapersGeneration() { return installs(); }

}  // namespace orvella
