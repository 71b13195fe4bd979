// The product database is a file anyone could hand over: load any bytes as
// one, read every record, then change it as the dialog does; each step must
// answer or fail with a clear error, never crash.

#include "document/product_db.h"
#include "document/product_info.h"
#include "formats/storage_error.h"
#include "formats/stream_format.h"
#include "platform/cp932.h"
#include "scratch_folder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string input = orvella::fuzz::ScratchFolder::File("input.cdb");
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    try {
        orvella::TProductDB db;
        db.Load(input);
        orvella::TProductInfo record;
        db.ReadCreatorJ(record);
        db.ReadCreatorE(record);
        const int count = std::min(db.GetProductCount(), 64);
        for (int i = 0; i < count; ++i)
            db.ReadProduct(i, record);
        auto added = orvella::NewProductRecord();
        db.Store(*added);
        (void)db.IndexOfProduct(*added);
        if (db.GetProductCount() >= 2)
            db.MoveProduct(db.GetProductCount() - 1, 0);
        db.Remove(*added);
    } catch (const orvella::EStorageError&) {
    } catch (const orvella::EFilerError&) {
    } catch (const orvella::ECp932&) {
    }
    return 0;
}
