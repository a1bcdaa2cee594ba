#pragma once

#include "CpLiteral.h"

// Message texts of the data file, in code page 1251.
namespace texts {

inline constexpr auto kCannotOpenFile = CP("Невозможно открыть файл");
// Followed by the cause text of the failure kind.
inline constexpr auto kFileReadErrorPrefix = CP("Ошибка при чтении файла:\n");
inline constexpr auto kFileOpenError = CP("Ошибка при открытии файла!");
inline constexpr auto kFileSaveError = CP("Ошибка при сохранении файла!");
// A save over a FIFO, a device, a socket or a folder, and over a file without write permission.
inline constexpr auto kCannotSaveFile = CP("Невозможно сохранить файл");
inline constexpr auto kFileReadOnly = CP("Файл только для чтения");

// Cause texts of the stream's failure kinds.
inline constexpr auto kCauseGeneric = CP("Неизвестная ошибка");
// The name gives the mode the archive was opened in, the text the operation it refused: here a
// write to an archive opened for reading. kCauseWriteOnly is the reverse.
inline constexpr auto kCauseReadOnly = CP("Попытка записи в архив,открытый для чтения");
inline constexpr auto kCauseEndOfFile = CP("Встречен конец файла");
inline constexpr auto kCauseWriteOnly = CP("Попытка чтения из архива,открытого для записи");
inline constexpr auto kCauseBadFormat = CP("Неверный формат файла");
inline constexpr auto kCauseBadClass = CP("Попытка чтения объекта неправильного типа");
inline constexpr auto kCauseBadSchema = CP("Попытка чтения объекта с различающейся версией класса");
inline constexpr auto kCauseNone = CP("Нет ошибки");

// File system reports. The first %s is the file name, the second the cause.
inline constexpr auto kOpenForReadFailed = CP("Не удалось открыть файл \"%s\" для чтения.\nПричина: %s");
inline constexpr auto kCreateFailed = CP("Не удалось создать файл \"%s\".\nПричина: %s");
inline constexpr auto kWriteFailed = CP("Ошибка записи в файл \"%s\".\nПричина: %s");
inline constexpr auto kReplaceFailed = CP("Не удалось заменить файл \"%s\" новым.\nПричина: %s");
inline constexpr auto kReadCharacteristicFailed =
    CP("Не удалось прочитать характеристику из файла \"%s\".\nПричина: %s");
inline constexpr auto kReadGraphFailed = CP("Не удалось прочитать график из файла \"%s\".\nПричина: %s");
// Unlike the formats above it has a single %s, the file name, because the text already states the
// cause.
inline constexpr auto kReadOutOfMemory = CP("Недостаточно памяти для чтения файла \"%s\".");

// Causes of file system failures.
inline constexpr auto kSysNotFound = CP("файл или папка не найдены");
inline constexpr auto kSysAccess = CP("нет доступа");
inline constexpr auto kSysIsDirectory = CP("это папка, а не файл");
inline constexpr auto kSysNoSpace = CP("на диске нет места");
inline constexpr auto kSysReadOnlyFs = CP("диск доступен только для чтения");
inline constexpr auto kSysTooManyFiles = CP("открыто слишком много файлов");
inline constexpr auto kSysNameTooLong = CP("слишком длинное имя файла");
inline constexpr auto kSysNotDirectory = CP("часть пути не является папкой");
inline constexpr auto kSysIo = CP("ошибка ввода-вывода");
inline constexpr auto kSysNotSupported = CP("операция не поддерживается");
inline constexpr auto kSysLinkLoop = CP("слишком много уровней символьных ссылок");
inline constexpr auto kSysNoDevice = CP("нет такого устройства");
inline constexpr auto kSysInvalid = CP("недопустимый аргумент");
inline constexpr auto kSysExists = CP("файл уже существует");
inline constexpr auto kSysBusy = CP("устройство или ресурс занято");
inline constexpr auto kSysTooLarge = CP("файл слишком велик");
inline constexpr auto kSysCrossDevice = CP("перенос между разными дисками невозможен");
inline constexpr auto kSysQuota = CP("превышена дисковая квота");
inline constexpr auto kSysNoMemory = CP("недостаточно памяти");
inline constexpr auto kSysUnknown = CP("неизвестная системная ошибка");

} // namespace texts
