// The UI layer's component types for data templates. Enums are written by name; references to
// other widgets are child paths of the template ("Frame/Label"); a padding is four numbers
// [left, right, top, bottom].

#include <nlohmann/json.hpp>

#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Widgets.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace {

using Anchor = TextAnchor;
// Built during static initialisation, so RegisterUiComponentTypes must not be called from another
// file's static initialiser, where this table could still be empty.
const std::vector<std::pair<std::string, TextAnchor>> kAnchors = {
    {"UpperLeft", Anchor::UpperLeft},       {"UpperCenter", Anchor::UpperCenter},
    {"UpperRight", Anchor::UpperRight},     {"MiddleLeft", Anchor::MiddleLeft},
    {"MiddleCenter", Anchor::MiddleCenter}, {"MiddleRight", Anchor::MiddleRight},
    {"LowerLeft", Anchor::LowerLeft},       {"LowerCenter", Anchor::LowerCenter},
    {"LowerRight", Anchor::LowerRight}};

// A group's settings are private to it: RegisterUiComponentTypes names the alignment.
template <class T>
void Padding(ComponentTypes::Builder<T>& b, TextAnchor LayoutGroup::*alignment) {
  // FieldKind::Colour stands here for a short list of numbers, not a colour. The handler needs at
  // least three of them and goes through SetPadding, since the padding is not a member this
  // template can name. [1, 2, 3] gives left 1, right 2, top 3, bottom 0.
  b.Custom("padding", FieldKind::Colour, [](T& g, const Json& v, const FieldContext&) {
    // Four numbers; a fourth left out is 0.
    g.SetPadding(
        {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() > 3 ? v[3].get<float>() : 0.0f});
  });
  // The pointer arrives ready made because access is checked where a member is named, not where
  // the pointer is used. The member belongs to LayoutGroup, the common base, so one parameter type
  // serves the line groups and the grid.
  b.Enum("childAlignment", alignment, kAnchors);
}

// Takes the builder by reference, so the caller's named builder can go on with its own fields
// afterwards. It fits any T with color and raycastTarget members; the image, the raw image and the
// text use it.
template <class T>
void GraphicFields(ComponentTypes::Builder<T>& b) {
  b.Colour("color", &T::color).Bool("raycastTarget", &T::raycastTarget);
}

// The fields shared by the widgets that react to a pointer: button, toggle, slider, scrollbar and
// input field. The tints and sprites sit one level down, inside colors and spriteState, but are
// written in a template as flat names beside the others.
template <class T>
void SelectableFields(ComponentTypes::Builder<T>& b) {
  b.Bool("interactable", &T::interactable)
      .Enum("transition", &T::transition,
            {{"None", Selectable::Transition::None},
             {"ColorTint", Selectable::Transition::ColorTint},
             {"SpriteSwap", Selectable::Transition::SpriteSwap}})
      .ComponentRef("targetGraphic", &T::targetGraphic);
  // A single pointer to member cannot reach through T into a nested struct, so each row pairs a
  // flat template name with a member of ColorBlock, and the handler supplies the step through
  // s.colors.
  struct Tint {
    const char* name;
    base::Color ColorBlock::*member;
  };
  for (const Tint& t :
       {Tint{"normalColor", &ColorBlock::normalColor},
        Tint{"highlightedColor", &ColorBlock::highlightedColor},
        Tint{"pressedColor", &ColorBlock::pressedColor}, Tint{"selectedColor", &ColorBlock::selectedColor},
        Tint{"disabledColor", &ColorBlock::disabledColor}}) {
    // Copied into a local for the handler to capture by value: the list being looped over is gone
    // after the loop, while the handler can run much later, when a template is read.
    auto member = t.member;
    b.Custom(t.name, FieldKind::Colour, [member](T& s, const Json& v, const FieldContext& ctx) {
      // A real colour goes through the shared Assign together with its context, unlike the padding
      // fields, which have the same kind but read their numbers directly.
      ComponentTypes::Assign(s.colors.*member, v, ctx);
    });
  }
  // Custom for the same reason as the tints: the multiplier is nested in colors, out of reach of a
  // plain Float field.
  b.Custom("colorMultiplier", FieldKind::Float,
           [](T& s, const Json& v, const FieldContext&) { s.colors.colorMultiplier = v.get<float>(); });
  // The same scheme as Tint, for the names of the sprites that replace the normal one. There is no
  // row for the normal state, as SpriteState is only asked for the four others here.
  struct Swap {
    const char* name;
    std::string SpriteState::*member;
  };
  for (const Swap& w : {Swap{"highlightedSprite", &SpriteState::highlightedSprite},
                        Swap{"pressedSprite", &SpriteState::pressedSprite},
                        Swap{"selectedSprite", &SpriteState::selectedSprite},
                        Swap{"disabledSprite", &SpriteState::disabledSprite}}) {
    auto member = w.member;
    // The value is stored as the sprite's name and nothing is looked up here, so a misspelt name
    // is not noticed at this point.
    b.Custom(w.name, FieldKind::Text, [member](T& s, const Json& v, const FieldContext&) {
      s.spriteState.*member = v.get<std::string>();
    });
  }
}

// The fields every scroll view has, for the scroll rect and the views built on it.
template <class T>
ComponentTypes::Builder<T> ScrollRectFields(ComponentTypes::Builder<T> b) {
  // One table for both scrollbars' visibility, so the two fields accept the same names. The enum
  // types are spelled through ScrollRect even when T is another view, so T's members must have
  // those same types.
  const std::vector<std::pair<std::string, ScrollRect::ScrollbarVisibility>> visibility = {
      {"Permanent", ScrollRect::ScrollbarVisibility::Permanent},
      {"AutoHide", ScrollRect::ScrollbarVisibility::AutoHide}};
  b.ComponentRef("content", &T::content)
      .ComponentRef("viewport", &T::viewport)
      .Bool("horizontal", &T::horizontal)
      .Bool("vertical", &T::vertical)
      .Enum("movementType", &T::movementType,
            {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
             {"Elastic", ScrollRect::MovementType::Elastic},
             {"Clamped", ScrollRect::MovementType::Clamped}})
      .Float("elasticity", &T::elasticity)
      .Bool("inertia", &T::inertia)
      .Float("decelerationRate", &T::decelerationRate)
      .Float("scrollSensitivity", &T::scrollSensitivity)
      .ComponentRef("horizontalScrollbar", &T::horizontalScrollbar)
      .ComponentRef("verticalScrollbar", &T::verticalScrollbar)
      .Enum("horizontalScrollbarVisibility", &T::horizontalScrollbarVisibility, visibility)
      .Enum("verticalScrollbarVisibility", &T::verticalScrollbarVisibility, visibility);
  // Handing the builder back lets a caller chain further fields: SnapCarousel adds three of its
  // own, while the plain ScrollRect has none to add and drops the result.
  return b;
}

}  // namespace

// Ties each UI component's template name to its class, and each field name to a member. A plain
// field takes a pointer to the member, so its value bypasses any setter; Custom is used where a
// setter has to run, the target is nested or a list of numbers must be unpacked. The order of
// fields matters where one setter depends on what earlier fields left behind, so keep it when
// adding some. The strings are the data format: renaming one breaks the templates that use it.
void RegisterUiComponentTypes(ComponentTypes& types) {
  types.Register<RectTransform>("RectTransform")
      .Vec2("anchoredPosition", &RectTransform::anchoredPosition_)
      .Vec2("sizeDelta", &RectTransform::sizeDelta_)
      .Vec2("anchorMin", &RectTransform::anchorMin_)
      .Vec2("anchorMax", &RectTransform::anchorMax_)
      .Vec2("pivot", &RectTransform::pivot_)
      // After the pivot: the offsets move the rectangle's corners from its pivot.
      .Custom("offsetMin", FieldKind::Vector2,
              [](RectTransform& r, const Json& v, const FieldContext&) {
                // Reads [x, y] and goes through the setter, because an offset is another way of
                // stating the rectangle's position and size and has no member of its own in this
                // list. A template giving both sizeDelta and offsets therefore has two fields
                // working on the same rectangle.
                r.SetOffsetMin({v[0].get<float>(), v[1].get<float>()});
              })
      .Custom("offsetMax", FieldKind::Vector2, [](RectTransform& r, const Json& v, const FieldContext&) {
        // The opposite corner, on the same terms: it too must stay behind the pivot and the
        // anchors.
        r.SetOffsetMax({v[0].get<float>(), v[1].get<float>()});
      });
  // The scaleFactor here is the canvas's own scaleFactor_. The CanvasScaler below has a field of
  // the same template name that goes to a different member, constantScaleFactor.
  types.Register<Canvas>("Canvas")
      .Enum("renderMode", &Canvas::renderMode,
            {{"ScreenSpaceOverlay", Canvas::RenderMode::ScreenSpaceOverlay},
             {"ScreenSpaceCamera", Canvas::RenderMode::ScreenSpaceCamera},
             {"WorldSpace", Canvas::RenderMode::WorldSpace}})
      .Int("sortingOrder", &Canvas::sortingOrder)
      .Bool("overrideSorting", &Canvas::overrideSorting)
      .Float("scaleFactor", &Canvas::scaleFactor_);
  types.Register<CanvasScaler>("CanvasScaler")
      .Enum("uiScaleMode", &CanvasScaler::uiScaleMode,
            {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
             {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize},
             {"ConstantPhysicalSize", CanvasScaler::ScaleMode::ConstantPhysicalSize}})
      .Enum("screenMatchMode", &CanvasScaler::screenMatchMode,
            {{"MatchWidthOrHeight", CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
             {"Expand", CanvasScaler::ScreenMatchMode::Expand},
             {"Shrink", CanvasScaler::ScreenMatchMode::Shrink}})
      .Vec2("referenceResolution", &CanvasScaler::referenceResolution)
      .Float("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Float("scaleFactor", &CanvasScaler::constantScaleFactor);
  types.Register<CanvasGroup>("CanvasGroup")
      .Float("alpha", &CanvasGroup::alpha)
      .Bool("interactable", &CanvasGroup::interactable)
      .Bool("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Bool("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  // Registered without fields: a template can add the component by name but has nothing to set on
  // it. EventTrigger, RecyclingCellView and others below are the same.
  types.Register<RectMask2D>("RectMask2D");

  // The builder is kept in a variable, not chained at once, so that GraphicFields can add the
  // shared fields before the image's own.
  auto image = types.Register<Image>("Image");
  GraphicFields(image);
  // The border lists its numbers in another order than a layout padding does. [1, 2, 3] as a
  // border is left 1, bottom 2, right 3, top 0, whereas as a padding it is left 1, right 2, top 3,
  // bottom 0. The fill amount goes through SetFillAmount, unlike the fields around it that write
  // their member directly.
  image.Text("sprite", &Image::sprite_)
      .Enum("type", &Image::type_,
            {{"Simple", Image::Type::Simple},
             {"Sliced", Image::Type::Sliced},
             {"Tiled", Image::Type::Tiled},
             {"Filled", Image::Type::Filled}})
      .Enum("fillMethod", &Image::fillMethod,
            {{"Horizontal", Image::FillMethod::Horizontal},
             {"Vertical", Image::FillMethod::Vertical},
             {"Radial90", Image::FillMethod::Radial90},
             {"Radial180", Image::FillMethod::Radial180},
             {"Radial360", Image::FillMethod::Radial360}})
      .Custom("fillAmount", FieldKind::Float,
              [](Image& i, const Json& v, const FieldContext&) { i.SetFillAmount(v.get<float>()); })
      .Bool("preserveAspect", &Image::preserveAspect)
      .Bool("fillCenter", &Image::fillCenter)
      .Vec2("spriteSize", &Image::spriteSize_)
      .Custom("border", FieldKind::Colour,
              [](Image& i, const Json& v, const FieldContext&) {
                // Left, bottom, right, top, as sprite borders are written.
                i.border_ = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                             v.size() > 3 ? v[3].get<float>() : 0.0f};
              })
      .Float("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier_);
  auto raw = types.Register<RawImage>("RawImage");
  GraphicFields(raw);
  raw.Text("texture", &RawImage::texture);
  // Besides the graphic fields, the text's settings are written straight into their members, so
  // text arriving from a template does not pass through a setter of the class.
  auto text = types.Register<TextMeshText>("TextMeshText");
  GraphicFields(text);
  text.Text("text", &TextMeshText::text_)
      .Text("font", &TextMeshText::font_)
      .Float("fontSize", &TextMeshText::fontSize_)
      .Bool("enableAutoSizing", &TextMeshText::enableAutoSizing_)
      .Float("fontSizeMin", &TextMeshText::fontSizeMin_)
      .Float("fontSizeMax", &TextMeshText::fontSizeMax_)
      .Enum("alignment", &TextMeshText::alignment_,
            {{"TopLeft", TextMeshText::Alignment::TopLeft},
             {"Top", TextMeshText::Alignment::Top},
             {"TopRight", TextMeshText::Alignment::TopRight},
             {"Left", TextMeshText::Alignment::Left},
             {"Center", TextMeshText::Alignment::Center},
             {"Right", TextMeshText::Alignment::Right},
             {"BottomLeft", TextMeshText::Alignment::BottomLeft},
             {"Bottom", TextMeshText::Alignment::Bottom},
             {"BottomRight", TextMeshText::Alignment::BottomRight},
             {"Justified", TextMeshText::Alignment::Justified}})
      .Float("lineSpacing", &TextMeshText::lineSpacing_)
      .Bool("enableWordWrapping", &TextMeshText::enableWordWrapping_)
      .Enum("overflowMode", &TextMeshText::overflowMode_,
            {{"Overflow", TextOverflow::Overflow},
             {"Ellipsis", TextOverflow::Ellipsis},
             {"Truncate", TextOverflow::Truncate}})
      .Bool("richText", &TextMeshText::richText_);

  types.Register<LayoutElement>("LayoutElement")
      .Bool("ignoreLayout", &LayoutElement::ignoreLayout_)
      .Float("minWidth", &LayoutElement::minWidth_)
      .Float("minHeight", &LayoutElement::minHeight_)
      .Float("preferredWidth", &LayoutElement::preferredWidth_)
      .Float("preferredHeight", &LayoutElement::preferredHeight_)
      .Float("flexibleWidth", &LayoutElement::flexibleWidth_)
      .Float("flexibleHeight", &LayoutElement::flexibleHeight_)
      .Int("layoutPriority", &LayoutElement::layoutPriority_);
  // A lambda inside this function, not a free template: its body has the access rights of the
  // function around it, which the private group settings need. Moved out, it would no longer
  // compile unless the members were passed in, as Padding does with the alignment.
  const auto lineGroup = [&types]<class T>(const char* name) {
    using Line = HorizontalOrVerticalLayoutGroup;
    auto b = types.Register<T>(name);
    Padding(b, &LayoutGroup::childAlignment_);
    // These members belong to the base that the horizontal and vertical groups share, so they are
    // named through Line, and a setting added here reaches both.
    b.Float("spacing", &Line::spacing_)
        .Bool("childForceExpandWidth", &Line::childForceExpandWidth_)
        .Bool("childForceExpandHeight", &Line::childForceExpandHeight_)
        .Bool("childControlWidth", &Line::childControlWidth_)
        .Bool("childControlHeight", &Line::childControlHeight_)
        .Bool("reverseArrangement", &Line::reverseArrangement_);
  };
  // T appears in no parameter and cannot be deduced from the name, so the call operator has to be
  // spelled out to state it.
  lineGroup.operator()<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  lineGroup.operator()<VerticalLayoutGroup>("VerticalLayoutGroup");
  // The grid stays outside lineGroup because its fields differ: its spacing is a pair of numbers,
  // one for each axis, where a line group has a single one. Only the padding and alignment are
  // common to both.
  auto grid = types.Register<GridLayoutGroup>("GridLayoutGroup");
  Padding(grid, &LayoutGroup::childAlignment_);
  grid.Vec2("cellSize", &GridLayoutGroup::cellSize_)
      .Vec2("spacing", &GridLayoutGroup::spacing_)
      .Enum("startCorner", &GridLayoutGroup::startCorner_,
            {{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
             {"UpperRight", GridLayoutGroup::Corner::UpperRight},
             {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
             {"LowerRight", GridLayoutGroup::Corner::LowerRight}})
      .Enum(
          "startAxis", &GridLayoutGroup::startAxis_,
          {{"Horizontal", GridLayoutGroup::Axis::Horizontal}, {"Vertical", GridLayoutGroup::Axis::Vertical}})
      .Enum("constraint", &GridLayoutGroup::constraint_,
            {{"Flexible", GridLayoutGroup::Constraint::Flexible},
             {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
             {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}})
      .Int("constraintCount", &GridLayoutGroup::constraintCount_);
  // Shared by both axes, so the width and the height accept the same three names.
  const std::vector<std::pair<std::string, ContentSizeFitter::FitMode>> fits = {
      {"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
      {"MinSize", ContentSizeFitter::FitMode::MinSize},
      {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}};
  types.Register<ContentSizeFitter>("ContentSizeFitter")
      .Enum("horizontalFit", &ContentSizeFitter::horizontalFit_, fits)
      .Enum("verticalFit", &ContentSizeFitter::verticalFit_, fits);

  types.Register<EventSystem>("EventSystem").Int("pixelDragThreshold", &EventSystem::pixelDragThreshold);
  types.Register<EventTrigger>("EventTrigger");
  auto button = types.Register<Button>("Button");
  SelectableFields(button);
  auto toggle = types.Register<Toggle>("Toggle");
  SelectableFields(toggle);
  // The state is set without notifying, so building a toggle from a template does not raise
  // onValueChanged as a tap would. It comes ahead of the group, which leaves the joining to
  // SetGroup, with the toggle's state already known.
  toggle.ComponentRef("graphic", &Toggle::graphic)
      .Custom("isOn", FieldKind::Bool,
              [](Toggle& t, const Json& v, const FieldContext&) { t.SetIsOnWithoutNotify(v.get<bool>()); })
      .Custom("group", FieldKind::ChildReference, [](Toggle& t, const Json& v, const FieldContext& ctx) {
        // A group is more than a stored reference: ToggleGroup keeps its own list of toggles, and
        // the two have to agree, so joining goes through SetGroup and not a ComponentRef. A path
        // that resolves to nothing, or to an object without a ToggleGroup, passes null, which
        // means no group.
        GameObject* o = ctx.Resolve(v.get<std::string>());
        t.SetGroup(o ? o->GetComponent<ToggleGroup>() : nullptr);
      });
  types.Register<ToggleGroup>("ToggleGroup").Bool("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  // An example of the order below: with maxValue 10 and value 5 the slider ends at 5. Applied
  // first, the 5 would be clamped into whatever range the slider held before. The setting for
  // whole numbers precedes the value as well.
  auto slider = types.Register<Slider>("Slider");
  SelectableFields(slider);
  // The range before the value: the value is clamped into the range it finds.
  slider.Float("minValue", &Slider::minValue)
      .Float("maxValue", &Slider::maxValue)
      .Bool("wholeNumbers", &Slider::wholeNumbers)
      .Custom("value", FieldKind::Float,
              [](Slider& s, const Json& v, const FieldContext&) { s.SetValueWithoutNotify(v.get<float>()); })
      .Enum("direction", &Slider::direction,
            {{"LeftToRight", Slider::Direction::LeftToRight},
             {"RightToLeft", Slider::Direction::RightToLeft},
             {"BottomToTop", Slider::Direction::BottomToTop},
             {"TopToBottom", Slider::Direction::TopToBottom}})
      .ComponentRef("fillRect", &Slider::fillRect)
      .ComponentRef("handleRect", &Slider::handleRect);
  // The names match the slider's, but Scrollbar::Direction is a separate enum type, so the
  // slider's list cannot be reused.
  const std::vector<std::pair<std::string, Scrollbar::Direction>> barDirections = {
      {"LeftToRight", Scrollbar::Direction::LeftToRight},
      {"RightToLeft", Scrollbar::Direction::RightToLeft},
      {"BottomToTop", Scrollbar::Direction::BottomToTop},
      {"TopToBottom", Scrollbar::Direction::TopToBottom}};
  auto bar = types.Register<Scrollbar>("Scrollbar");
  SelectableFields(bar);
  // Size, steps and value go through setters, and the value is kept last, as in the slider, so
  // that it is set on a bar whose size and steps are already in place.
  bar.ComponentRef("handleRect", &Scrollbar::handleRect)
      .Enum("direction", &Scrollbar::direction, barDirections)
      .Custom("size", FieldKind::Float,
              [](Scrollbar& b, const Json& v, const FieldContext&) { b.SetSize(v.get<float>()); })
      .Custom("numberOfSteps", FieldKind::Int,
              [](Scrollbar& b, const Json& v, const FieldContext&) { b.SetNumberOfSteps(v.get<int32_t>()); })
      .Custom("value", FieldKind::Float, [](Scrollbar& b, const Json& v, const FieldContext&) {
        // Silent, as for the toggle and slider: a value read from a template is not a change made
        // by the user.
        b.SetValueWithoutNotify(v.get<float>());
      });
  ScrollRectFields(types.Register<ScrollRect>("ScrollRect"));
  ScrollRectFields(types.Register<SnapCarousel>("SnapCarousel"))
      .Float("flickVelocity", &SnapCarousel::flickVelocity)
      .Float("snapRate", &SnapCarousel::snapRate)
      .Int("startingIndex", &SnapCarousel::startingIndex);
  // Has its own direction, spacing and padding and does not use ScrollRectFields, so fields such
  // as content or inertia are not accepted under this name.
  types.Register<RecyclingScroller>("RecyclingScroller")
      .Enum("scrollDirection", &RecyclingScroller::scrollDirection,
            {{"Vertical", RecyclingScroller::ScrollDirection::Vertical},
             {"Horizontal", RecyclingScroller::ScrollDirection::Horizontal}})
      .Float("spacing", &RecyclingScroller::spacing)
      .Custom("padding", FieldKind::Colour, [](RecyclingScroller& r, const Json& v, const FieldContext&) {
        // The same list as a layout group's padding, with a missing fourth number read as 0. It is
        // assigned directly because the Padding helper also demands a SetPadding method and a
        // child alignment.
        r.padding = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                     v.size() > 3 ? v[3].get<float>() : 0.0f};
      });
  types.Register<RecyclingCellView>("RecyclingCellView");
  // This padding is a pair of numbers, not the list of four that the layout groups and the
  // scroller take.
  types.Register<HoleMask>("HoleMask")
      .ComponentRef("fitTarget", &HoleMask::fitTarget)
      .Bool("fitOnLateUpdate", &HoleMask::fitOnLateUpdate)
      .Vec2("padding", &HoleMask::padding);
  types.Register<HoleMaskRaycastFilter>("HoleMaskRaycastFilter");
  // playOnEnable is read only in OnEnable, so it has to be set before the component is enabled;
  // set later, it waits for the next enabling. A duration of 0 or less is accepted and puts the
  // band straight at the end.
  types.Register<UIShine>("UIShine")
      .Float("effectFactor", &UIShine::effectFactor)
      .Float("width", &UIShine::width)
      .Float("duration", &UIShine::duration)
      .Bool("loop", &UIShine::loop)
      .Float("loopDelay", &UIShine::loopDelay)
      .Bool("playOnEnable", &UIShine::playOnEnable)
      .Bool("ignoreTimeScale", &UIShine::ignoreTimeScale);
  // Needs no fields, as it gathers the particle systems below it by itself in Awake. Those added
  // afterwards are not in its list until Initialize runs again.
  types.Register<UIParticleCanvas>("UIParticleCanvas");
  // A template that leaves depth at its initial 1 has the particles in front of the element; a
  // negative number puts them behind.
  types.Register<UIParticleDepth>("UIParticleDepth").Int("depth", &UIParticleDepth::depth);
  types.Register<OnScreenStick>("OnScreenStick")
      .Text("joystickName", &OnScreenStick::joystickName)
      .Float("radius", &OnScreenStick::radius)
      .ComponentRef("knob", &OnScreenStick::knob);
  auto field = types.Register<InputField>("InputField");
  SelectableFields(field);
  // The text follows the limit and the line mode, so those are already set when it arrives, and it
  // is set silently, like the other widgets' values.
  field.Int("characterLimit", &InputField::characterLimit)
      .Bool("multiLine", &InputField::multiLine)
      .Custom("text", FieldKind::Text,
              [](InputField& f, const Json& v, const FieldContext&) {
                f.SetTextWithoutNotify(v.get<std::string>());
              })
      .ComponentRef("textComponent", &InputField::textComponent)
      .ComponentRef("placeholder", &InputField::placeholder);
}

}  // namespace engine
