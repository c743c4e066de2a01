// The edit item holding one drawn curve and the direction it was drawn along: the scratch stroke, a
// free-standing curve, and each defining curve of a surface item.
#pragma once

#include <memory>
#include <string>

#include "modelling/curves/curve.h"
#include "modelling/objects/edit_item.h"

class SceneItems;

class EditCurve : public EditItem {
 public:
  EditCurve() = default;
  // The curve copied; the direction copied and normalised; free direction on, angle 0.
  EditCurve(const Curve& curve, const Vec3& direction);
  EditCurve(const EditCurve& other) = default;

  uint32_t GetClassId() const override { return item_class::kEditCurve; }
  std::string_view GetClassTag() const override { return "EDTCURVE"; }
  std::string GetCommandName() const override { return "MiscEditCurve"; }
  std::string GetCaption() const override { return "Edit Curve"; }

  // Body: free direction (1 byte), direction (3 floats), angle (float): 17 bytes. Non-finite numbers
  // are refused (ArchiveError) and leave the item unchanged.
  void Save(File& file) const override;
  void Load(File& file) override;
  // The curve is the one child.
  void WriteChildren(File& file) const override;
  StreamItem* QueryById(uint32_t id) override;
  // Flat format: the same 17 bytes, then the curve's point count and points.
  void WriteDocument(Archive& ar) const override;
  void ReadDocument(Archive& ar) override;
  // Reads one tagged record of a flat document; nothing when the record is not a curve.
  static std::unique_ptr<EditCurve> ReadFlatRecord(Archive& ar);

  // Flags, link numbers and all four fields.
  void CopyFrom(const EditItem& other) override;
  std::unique_ptr<EditItem> Clone() const override;

  // The curve in the stroke colour, unless excluded.
  void DrawCurves(const CurveDrawContext& context) override;
  // The curve over a map view, unless excluded.
  void DrawOnMap(platform::Device& device, float originX, float originY, float scale, uint32_t colour) const override;
  // The nearest approach of the ray to any segment and the ray parameter there.
  PickHit IntersectRay(const Ray& ray) const override;
  // The box of all points.
  void UpdateBounds() override;
  // Moves the points; the direction is no longer a view direction.
  void Transform(const platform::Matrix& m, const platform::Matrix* direction) override;
  void BeautifyAs(int kind) override;
  // The automatic shape choice; answers the chosen shape's name, or the empty text when none fits.
  std::string Beautify() override;
  // The status line of the last automatic choice, for the main window's title.
  const std::string& GetBeautifyStatus() const { return beautifyStatus_; }

  Curve& GetCurve() { return curve_; }
  const Curve& GetCurve() const { return curve_; }
  const Vec3& GetDirection() const { return direction_; }
  // Direction = v; the free-direction byte is left as it is.
  void SetDirection(const Vec3& v) { direction_ = v; }
  bool HasFreeDirection() const { return freeDirection_ != 0; }
  void SetFreeDirection(bool free) { freeDirection_ = free ? 1 : 0; }
  float GetAngle() const { return angle_; }
  // Stores the floating-point remainder of a by 2 pi (negative remainders stay negative).
  void SetAngle(float a);
  void AddHalfTurn();
  void Smooth() { curve_.Smooth(); }
  // Smooths twice when strokes are to be smoothed (the tool manager's stroke switch).
  void StrokeSmooth(bool stroke_smoothing);

  // Direction = the unit normal of the curve's plane, from the turns along a coarse copy; a curve
  // without turns (straight) keeps its direction.
  void ComputeNormal();
  // Redraws this curve from a stroke: the stroke gives the shape as seen along its view direction and
  // the old curve keeps its depth along it. `splice` first splices the stroke into the old curve.
  void RedrawFrom(const EditCurve& stroke, bool smooth, bool splice);
  // The "ReDraw" verbs: redrawn from the stroke, then once more from the old shape when both were drawn
  // in clearly different views, so a curve drawn in two views becomes a 3D curve.
  void Redraw(const EditCurve& stroke, bool smooth, bool splice);

  // The brushes a widget drag of a curve falls off with (strength as the reach, size, softness): the start
  // records of the paint box's "WidgitMove" and "WidgitRotate" families.
  static constexpr Vec3 kWidgetMoveBrush{1.0f, 8.0f, 0.5f};
  static constexpr Vec3 kWidgetRotateBrush{0.2f, 8.0f, 0.5f};

  // Commands ("MiscEditCurve"); there is no fall-back to the common item verbs.
  void HandleCommand(const std::string& verb, const std::string& arguments) override;

  // While on, surface items draw the scratch curve mapped onto their surfaces.
  static bool IsMapDrawing();
  // Whether strokes are smoothed before use (the tool manager's stroke switch; on at start-up).
  static bool StrokeSmoothing();
  static void SetStrokeSmoothing(bool on);

 private:
  Curve curve_;
  Vec3 direction_{1, 0, 0};
  uint8_t freeDirection_ = 1;
  float angle_ = 0;
  std::string beautifyStatus_;

  // "WidgitMove" (a translation) and "WidgitRotate" (an angle about the scene's axis through its centre,
  // from the shape the drag started with): a soft transform around the scene's soft-edit centre.
  void WidgetEdit(SceneItems& scene, const std::string& verb, const std::string& arguments);

  // The verb handlers, each given the verb and its arguments.
  // "Drawing": "Prepare" or "Prepare2D" starts a stroke (on a map view for the second), "CleanUp" ends it.
  void SetUpDrawing(const std::string& verb, const std::string& step);
  void SetFreeDirectionFrom(const std::string& verb, const std::string& direction);
  void AddPointFrom(const std::string& verb, const std::string& point);
  // "ReDraw" and "DetReDraw" (splicing the stroke in) from the scene's scratch stroke.
  void RedrawFromStroke(const std::string& verb, const std::string& arguments);
  void TransformBy(const std::string& verb, const std::string& arguments);
  void WidgetDrag(const std::string& verb, const std::string& arguments);
  void TrimAt(const std::string& verb, const std::string& count);
  // "RuleStart" remembers a point index; "RuleEnd" removes the points between it and the one given.
  void StartRule(const std::string& verb, const std::string& index);
  void RemoveToRuleEnd(const std::string& verb, const std::string& index);
};
