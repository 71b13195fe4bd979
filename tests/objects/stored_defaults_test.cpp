// What the stream leaves out must be what a new object already holds. The
// writer omits a property equal to its declared default; the reader starts
// from a new object. A class whose constructor starts a property elsewhere
// loses that value on the way through a file: a black background came back
// white.

#include "drawing/action_list.h"
#include "drawing/designer.h"
#include "drawing/draw_site.h"
#include "formats/class_registry.h"
#include "formats/collection.h"
#include "formats/component.h"
#include "formats/component_stream.h"
#include "formats/property_table.h"
#include "objects/lo_back_image.h"
#include "objects/object_classes.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

#include <QImage>

#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace orvella {
namespace {

// A stored property reached from the object through the nested objects it
// owns ("FillColor" then "Color").
struct TPropertyPath {
    std::vector<const TPropInfo*> Steps;

    std::string Name() const
    {
        std::string name;
        for (const TPropInfo* step : Steps)
            name += (name.empty() ? "" : ".") + step->Name;
        return name;
    }
    const TPropInfo& Leaf() const { return *Steps.back(); }
    // The object that holds the leaf; nullptr when a step holds nothing.
    TPersistent* Holder(TPersistent& root) const
    {
        TPersistent* at = &root;
        for (std::size_t i = 0; at && i + 1 < Steps.size(); ++i)
            at = Steps[i]->GetObject(*at);
        return at;
    }
};

bool isNestedObject(const TPropInfo& property, TPersistent& holder)
{
    if (property.Kind != TPropKind::Object || !property.OwnsObject || !property.GetObject)
        return false;
    TPersistent* object = property.GetObject(holder);
    return object && !dynamic_cast<TCollection*>(object) && !dynamic_cast<TComponent*>(object);
}

void collectPaths(TPersistent& holder, std::vector<const TPropInfo*> prefix, std::vector<TPropertyPath>& out)
{
    for (const TPropInfo& property : holder.ClassInfo().Properties()) {
        if (!property.StoredFlag || !property.HasGetter() || !property.HasSetter())
            continue;
        std::vector<const TPropInfo*> steps = prefix;
        steps.push_back(&property);
        if (isNestedObject(property, holder))
            collectPaths(*property.GetObject(holder), steps, out);
        else if (property.Kind != TPropKind::Object && property.Kind != TPropKind::Variant)
            out.push_back({steps});
    }
}

// The declared default of an ordinal property: the value the writer leaves
// out. Nothing for a property written whatever its value.
std::optional<int64_t> omittedValue(const TPropInfo& property)
{
    switch (property.Kind) {
    case TPropKind::Integer:
    case TPropKind::Char:
    case TPropKind::Enumeration:
    case TPropKind::Set:
        return property.DefaultValue;
    default:
        return std::nullopt;
    }
}

bool holds(const TPropInfo& property, const TPersistent& holder, int64_t value)
{
    // Integers compare as the 32-bit values the stream holds (colour
    // defaults are declared as unsigned literals).
    if (property.Kind == TPropKind::Integer)
        return int32_t(property.GetOrdinal(holder)) == int32_t(value);
    return property.GetOrdinal(holder) == value;
}

std::unique_ptr<TComponent> create(const TClassInfo& info)
{
    std::unique_ptr<TPersistent> made = info.Create();
    if (!dynamic_cast<TComponent*>(made.get()))
        return nullptr;
    return std::unique_ptr<TComponent>(static_cast<TComponent*>(made.release()));
}

// Each stored property with a declared default (the colours and the
// colour fills' settings among them) of each registered class, set to that
// default, written and read into a new object of the class: the value must
// come back.
TEST(StoredDefaults, EveryOmittedValueIsWhatANewObjectHolds)
{
    RegisterObjectClasses();
    std::vector<std::string> lost;
    std::set<std::string> checked;
    for (const TClassInfo* info : RegisteredClasses()) {
        if (!info->IsCreatable())
            continue;
        const std::unique_ptr<TComponent> sample = create(*info);
        if (!sample)
            continue;
        std::vector<TPropertyPath> paths;
        collectPaths(*sample, {}, paths);
        for (const TPropertyPath& path : paths) {
            const std::optional<int64_t> omitted = omittedValue(path.Leaf());
            if (!omitted)
                continue;
            const std::unique_ptr<TComponent> written = create(*info);
            TPersistent* holder = path.Holder(*written);
            if (!holder)
                continue;
            path.Leaf().SetOrdinal(*holder, *omitted);
            // A setter that refuses the value leaves nothing to lose.
            if (!holds(path.Leaf(), *holder, *omitted) || !path.Leaf().IsStored(*holder))
                continue;
            const std::unique_ptr<TComponent> read = create(*info);
            ReadComponent(WriteComponent(*written), *read);
            TPersistent* readHolder = path.Holder(*read);
            const std::string name = info->ClassName() + "." + path.Name();
            checked.insert(name);
            if (!readHolder || !holds(path.Leaf(), *readHolder, *omitted))
                lost.push_back(name);
        }
    }
    std::ostringstream names;
    for (const std::string& name : lost)
        names << "\n  " << name;
    EXPECT_TRUE(lost.empty()) << "values that do not come back from a file:" << names.str();
    // The table reaches into the colour fills of every kind of object.
    for (const char* fill : {"TLOBackImage.FillColor.Color", "TLOBackImage.FrameColor.GradAngle",
                             "TLOBackImage.BlendColor.Kind", "TLORect.FillColor.Color", "TLOCircle.FrameColor.Style",
                             "TLOLine.LineColor.Color", "TLODecoLine.LineColor.Color",
                             "TLOAlphaMask.FillColor.GradColors.RepeatCount", "TLOText.TextColor.Color",
                             "TLOText.ShadowColor.Color", "TLOImage.ImageData.TransparentColor"})
        EXPECT_TRUE(checked.count(fill)) << fill;
}

// A background read from a file starts from the fill's own default, black,
// as the stream expects; the one the command makes is plain white.
TEST(StoredDefaults, ABlackBackgroundStaysBlackAndTheCommandMakesAWhiteOne)
{
    RegisterObjectClasses();
    TLOBackImage black;
    black.FillColor().SetColor(clBlack);
    TLOBackImage read;
    ReadComponent(WriteComponent(black), read);
    EXPECT_EQ(read.FillColor().Color(), clBlack);
    EXPECT_FALSE(read.IsPlain());

    TDrawSite site;
    site.Scaler().SetUnitDPI(254);
    site.SetLogWidth(1200);
    site.SetLogHeight(1200);
    DesignerList().Register(std::make_shared<TDialogDesigner>(TLOBackImage::StaticClassInfo(),
                                                              [](TDrawObject&) { return true; }));
    ASSERT_TRUE(DesignerList().CreateObject(site, "TLOBackImage"));
    ASSERT_EQ(site.ObjectCount(), 1u);
    const auto* made = dynamic_cast<const TLOBackImage*>(&site.Objects(0));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsPlain());
    EXPECT_EQ(made->FillColor().Color(), clWhite);
    ActionList().Clear();
    DesignerList().Clear();
    RegisterObjectClasses();
}

// The way a user's script meets it: a black background put into a document
// is stored without its colour, as the stream format has it, and still
// renders black.
TEST(StoredDefaults, ABlackBackgroundPutIntoADocumentRendersBlack)
{
    test::TempDir dir;
    const std::string doc = dir.File("black.ovd");
    const test::ToolRun made =
        test::RunTool({"doc", "new", "CDケース用", "エーワン CDケース用ジャケット A4 2面", doc});
    ASSERT_EQ(made.status, 0) << made.err;
    test::WriteFile(dir.File("objects.txt"), "object TLOBackImage\n"
                                             "  FillColor.Color = clBlack\n"
                                             "end\n");
    const test::ToolRun put = test::RunTool({"doc", "put", doc, dir.File("objects.txt")});
    ASSERT_EQ(put.status, 0) << put.err;
    const test::ToolRun dump = test::RunTool({"doc", "dump", doc});
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_NE(dump.out.find("object TLOBackImage"), std::string::npos) << dump.out;
    EXPECT_EQ(dump.out.find("FillColor.Color"), std::string::npos) << "black is the fill's default";

    const test::ToolRun render = test::RunTool({"render", doc, dir.File("face.png"), "--face", "0", "--dpi", "96"});
    ASSERT_EQ(render.status, 0) << render.err;
    const QImage face(QString::fromStdString(dir.File("face.png")));
    ASSERT_FALSE(face.isNull());
    EXPECT_EQ(qGray(face.pixel(face.width() / 2, face.height() / 2)), 0);
    EXPECT_EQ(qGray(face.pixel(face.width() / 4, face.height() / 3)), 0);
}

}  // namespace
}  // namespace orvella
