#pragma once

#include "ChainGraph.h"
#include "CpLiteral.h"

#include <cstdint>
#include <string>

class CModel;

// The state diagram window's and the equations window's logic: what is drawn, and the texts shown.
namespace diagramui {

inline constexpr auto kDiagramTitle = CP("Граф состояний");
inline constexpr auto kEquationsTitle = CP("Уравнения Колмогорова");
inline constexpr auto kShade = CP("Раскрасить по вероятностям");
inline constexpr auto kFit = CP("Вписать");
inline constexpr auto kZoomIn = CP("Крупнее");
inline constexpr auto kZoomOut = CP("Мельче");
inline constexpr auto kSaveAs = CP("Сохранить как...");
inline constexpr auto kCopy = CP("Копировать");
inline constexpr auto kCopyText = CP("Копировать как текст");
inline constexpr auto kCopyLatex = CP("Копировать как LaTeX");
inline constexpr auto kHelp = CP("Справка");
inline constexpr auto kStateLabel = CP("Состояние:");
inline constexpr auto kDepthLabel = CP("Глубина:");
inline constexpr auto kNoMatrix = CP("Матрица интенсивностей переходов не введена.");
inline constexpr auto kNotSolved = CP("Вероятности еще не рассчитаны: раскрасить нечем.");
inline constexpr auto kSaveFilter = CP("Рисунок SVG (*.svg);;Рисунок PNG (*.png);;Документ PDF (*.pdf)");
inline constexpr auto kSaveProposedName = CP("Граф");

// What the window draws: the whole chain up to diagram::kMaxDrawnStates states, otherwise the
// neighbourhood of `centre` (clamped into the chain) at `depth`.
diagram::CChainGraph DrawnGraph(const CModel& model, std::uint16_t centre, unsigned depth);

// The line above the picture (cp1251): empty for a whole chain; for a neighbourhood "Цепь из 2000
// состояний слишком велика, чтобы нарисовать ее целиком: показаны 5 состояний в пределах 2 переходов
// от состояния 1000."
std::string NeighbourhoodNote(const diagram::CChainGraph& graph);

// The status line for a clicked arrow (cp1251): "Ячейка [1;2]: элемент la, коэффициент 2,
// интенсивность 2" (a plain rate says "число 0.5" instead of the element).
std::string TransitionStatus(const diagram::CTransition& transition);

} // namespace diagramui
