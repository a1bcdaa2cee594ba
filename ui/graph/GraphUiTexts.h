/*
 * Supplies the user-visible Russian wording as compile-time constants, kept as code page 1251
 * bytes until ScreenText converts them where a widget needs them. Most are complete texts, but
 * some are pieces or patterns that the code joins or fills in, so their spaces and placeholders
 * matter. The window title is also what FindGraphWindow searches by, so it has to differ from the
 * titles of other top-level windows.
 */
#pragma once

#include "CpLiteral.h"

// The texts of the graph window, its dialogs and the image export, in code page 1251.
namespace graphtexts {

// Graph window.
inline constexpr auto kWindowTitle = CP("Графики характеристик");
inline constexpr auto kVarBarCaption = CP("Список варьируемых элементов");
inline constexpr auto kStepColumnHeader = CP("Номер шага");
inline constexpr auto kMenuFile = CP("Файл");
// Serves twice: as the menu item and as the title of the file dialog that the item opens.
inline constexpr auto kMenuSaveGraph = CP("Сохранить график");
inline constexpr auto kMenuClose = CP("Закрыть");
// In a Qt menu title the ampersand marks the next letter as the keyboard mnemonic and is not
// displayed; a visible ampersand would have to be written twice.
inline constexpr auto kMenuEdit = CP("&Правка");
inline constexpr auto kMenuAddGraph = CP("Добавить график");
inline constexpr auto kMenuRemoveGraph = CP("Удалить график");
inline constexpr auto kMenuAxisFormat = CP("Формат осей");
inline constexpr auto kMenuHelp = CP("Справка");

// Buttons shared by the dialogs.
inline constexpr auto kButtonOk = CP("OK");
inline constexpr auto kButtonHelp = CP("Справка");

// Add-graph dialog.
inline constexpr auto kAddCaption = CP("Добавить график");
// Labels the name list in the remove dialog too, so a new wording has to suit both dialogs.
inline constexpr auto kGraphNameLabel = CP("Название графика");
inline constexpr auto kLineGroup = CP("Вид линии");
inline constexpr auto kLineStyleLabel = CP("тип линии:");
inline constexpr auto kLineColorLabel = CP("цвет линии:");
inline constexpr auto kLineWidthLabel = CP("толщина:");
inline constexpr auto kMarkerGroup = CP("Вид маркера");
inline constexpr auto kMarkerTypeLabel = CP("тип маркера:");
inline constexpr auto kMarkerColorLabel = CP("цвет маркера:");
inline constexpr auto kMarkerSizeLabel = CP("размер:");
inline constexpr auto kChooseGraphName = CP("Необходимо выбрать имя графика");

// Remove-graph dialog.
inline constexpr auto kRemoveCaption = CP("Удаление графиков");
inline constexpr auto kRemoveButton = CP("Удалить");
inline constexpr auto kRemoveAllButton = CP("Удалить все");
inline constexpr auto kRemoveAllQuestion = CP("Удалить все графики?");

// Axis format dialog.
inline constexpr auto kAxisCaption = CP("Формат осей");
inline constexpr auto kAxisYGroup = CP("Ось 0Y");
inline constexpr auto kAxisXGroup = CP("Ось 0X");
inline constexpr auto kAxisAuto = CP("Авто");
inline constexpr auto kAxisManual = CP("Вручную");
inline constexpr auto kAxisMinLabel = CP("минимальное значение:");
inline constexpr auto kAxisMaxLabel = CP("максимальное значение:");
inline constexpr auto kAxisStepLabel = CP("цена основных делений:");
inline constexpr auto kAxisGrid = CP("Линии сетки");
inline constexpr auto kAxisFontAutoLabel = CP("Авто");
inline constexpr auto kAxisFontSize = CP("Размер шрифта");
inline constexpr auto kAxisOptionsGroup = CP("Подписи и шкала");
inline constexpr auto kAxisXLabelsLabel = CP("Подписи оси 0X:");
// Same wording as kStepColumnHeader but a separate constant: this one belongs to the axis dialog,
// the other to the side bar's list, and changing one leaves the other as it is.
inline constexpr auto kAxisXLabelsByStep = CP("Номер шага");
inline constexpr auto kAxisXTitleLabel = CP("Название оси 0X:");
inline constexpr auto kAxisYTitleLabel = CP("Название оси 0Y:");
inline constexpr auto kAxisLogY = CP("Логарифмическая шкала 0Y");
inline constexpr auto kAxisYFromZero = CP("Ось 0Y от нуля (Авто)");
inline constexpr auto kAxisOptionsHelp = CP("Справка по подписям");
// "Ось 0Y, минимальное значение: «0,0,1» — недопустимое значение. Следует ввести число."
inline constexpr auto kAxisNotNumberBefore = CP(" «");
// Closes the quotation that kAxisNotNumberBefore opens, with the rejected edit text between the
// two. The space before the opening quotation mark is already part of the first piece.
inline constexpr auto kAxisNotNumberAfter = CP("» — недопустимое значение. Следует ввести число.");
// The two literals are joined into one text, so the space that ends the first is what separates
// the words at the break.
inline constexpr auto kAxisMaxNotAboveMin =
    CP("Введенные значения не могут быть использованы, потому что максимальное "
       "значение оси должно быть больше минимального");
inline constexpr auto kAxisStepNotPositive = CP("Цена деления должна быть больше нуля");
// A pattern, not a finished text: for a limit of 20 the message ends in "равно 20". In a
// printf-style call %lu takes an unsigned long, so a plain unsigned count has to be converted
// first.
inline constexpr auto kAxisXMaxAboveSteps = CP("Максимальное значение по оси 0X равно %lu");
inline constexpr auto kAxisXMinNegative = CP("Минимальное значение не может быть меньше нуля");

// Saving a graph as an image.
inline constexpr auto kSaveFilter =
    CP("Файл BMP (*.BMP)|*.BMP|Файл GIF (*.GIF)|*.GIF|Файл JPEG (*.JPG)|*.JPG|"
       "Файл PNG (*.PNG)|*.PNG|Файл TIFF (*.TIFF)|*.TIFF||");
// Has no extension on purpose of the file dialog's default suffix, which supplies the one that
// belongs to the chosen format.
inline constexpr auto kSaveProposedName = CP("Graph0");
inline constexpr auto kSaveStartupFailed = CP("Ошибка при инициализации GDI+!");
inline constexpr auto kSaveSelectFailed = CP("Ошибка при сохранении графика!");
inline constexpr auto kSaveCopyFailed = CP("Ошибка при копировании в контекст устройства!");
inline constexpr auto kSaveNoEncoder = CP("Не найден кодер для выбранного типа файлов!");
inline constexpr auto kSaveEncodeFailed = CP("Ошибка при сохранении изображения!");

} // namespace graphtexts
