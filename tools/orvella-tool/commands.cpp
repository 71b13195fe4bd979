/*
 * Holds the table of orvella-tool subcommands, pairing each name with its usage text, its run
 * function and whether it must run inside a QGuiApplication. Commands exposes the table, and
 * UsageError looks a name up in it to print that command's usage line.
 */
#include "commands.h"

#include "frame/program_macros.h"
#include "objects/object_classes.h"

#include <cstring>
#include <iostream>

namespace orvella::tool {

namespace {

// Names are matched exactly, and the usage strings are printed verbatim after the name.
const ToolCommand kCommands[] = {
    {"expand", "[-t TABLE] [--keep-quotes] TEXT...", RunExpand, false},
    {"canvas-test", "OUT.png", RunCanvasTest, true},
    {"font-test", "OUT.png", RunFontTest, true},
    {"colorspec-test", "OUT.png", RunColorSpecTest, true},
    {"stream", "totext FILE | tobinary FILE OUT", RunStream, false},
    {"cfb", "ls FILE | cat FILE PATH | pack DIR FILE | unpack FILE DIR", RunCfb, false},
    {"paper", "ls [CATALOG] | render CATALOG GROUP NAME OUT.png", RunPaper, true},
    {"face-test", "OUT.png [GROUP NAME]", RunFaceTest, true},
    {"site-test", "OUT.png", RunSiteTest, true},
    {"image", "convert IN OUT | filter IN OUT [--blur N] [--monotone C] [--brightness B] [--contrast C] [--resize WxH] [--rotate DEG]", RunImage, false},
    {"doc", "new [--catalog FILE] GROUP NAME OUT.ovd | ls DOC | open DOC | dump DOC | put DOC FILE [--sheet N] [--face N]", RunDoc, true},
    {"render", "DOC OUT.{png,jpg,bmp} [--sheet N] [--face N] [--dpi D]", RunRender, true},
    {"thumbnail", "DOC OUT.png SIZE", RunThumbnail, false},
    {"music", "tags FILE... | album FOLDER|PLAYLIST", RunMusic, false},
    {"print", "DOC [--printer NAME | --pdf OUT.pdf] [--sheet N] [--faces I,J,...] [--copies N] [--offset X,Y] [--frame] [--cut-line] [--paper-image] [--soft-edge] [--dpi D]", RunPrint, true},
};

}  // namespace

std::span<const ToolCommand> Commands() { return kCommands; }

void RegisterToolClasses() { RegisterObjectClasses(); }

// No separator is added here, so ExeDir must already end with one.
std::string SystemCatalogFile() { return ProgramPlaces().ExeDir + "orvella.ppr"; }

int UsageError(const char* name)
{
    // A name not in the table prints nothing but still returns 2, and a repeated name would print
    // once per entry.
    for (const ToolCommand& command : kCommands)
        if (std::strcmp(command.name, name) == 0)
            std::cerr << "orvella-tool: usage: orvella-tool " << command.name << ' ' << command.usage << '\n';
    // 2 marks a usage error, apart from the 1 that commands return for other failures.
    return 2;
}

}  // namespace orvella::tool
