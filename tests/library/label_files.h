#pragma once
// Label document files for the template and browser tests: real documents
// saved by TLabelData, with a filled rectangle (and so a preview) on the
// faces asked for, and ways to spoil one.

#include "paper/paper_info.h"

#include <memory>
#include <string>
#include <vector>

namespace orvella::test {

// Registers the document classes and the test rectangle once.
void RegisterLabelFileClasses();

// A document on `paper` with one sheet per entry of facesPerSheet, a
// rectangle on each face listed there.
void SaveLabelFile(const std::string& file, const TPaperInfo& paper, const std::vector<std::vector<int>>& facesPerSheet);

// Replaces a face's preview stream by the bytes.
void ReplacePreview(const std::string& file, int sheet, int face, const std::string& bytes);
// Replaces a face's preview by a PNG picture whose bytes are no PNG.
void DamagePreview(const std::string& file, int sheet, int face);

// A sheet of `columns` faces of width x height, each of the purpose.
std::unique_ptr<TMatrixPaperInfo> FacePaper(int32_t width, int32_t height, const std::string& purpose, int columns = 1);

}  // namespace orvella::test
