<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>ControlPanel</name>
    <message>
        <source>Send Feedback</source>
        <translation>Отправить отзыв</translation>
    </message>
</context>
<context>
    <name>GeneralSettings</name>
    <message>
        <source>Save To</source>
        <translation>Сохранять в</translation>
    </message>
    <message>
        <source>Language will be changed after the application relaunch.</source>
        <translation>Язык изменится после перезапуска приложения.</translation>
    </message>
    <message>
        <source>Please quit and open the application again.</source>
        <translation>Закройте приложение и откройте его снова.</translation>
    </message>
    <message>
        <source>Quit Now</source>
        <translation>Выйти сейчас</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <translation>Папка для сохранения</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Обзор</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Install Beta versions</source>
        <translation>Устанавливать бета-версии</translation>
    </message>
    <message>
        <source>Beta versions may be less stable than official ones, though provide access to using new features before their initial release. Please report bugs and other issues, your feedback helps improving the application.</source>
        <translation>Бета-версии могут работать менее стабильно, чем официальные, зато дают доступ к новым функциям ещё до их выхода. Сообщайте нам об ошибках и других проблемах — ваши отзывы помогают улучшать приложение.</translation>
    </message>
</context>
<context>
    <name>LosslessCompressionSettingsRow</name>
    <message>
        <source>Lossy compression can reduce the size more than lossless compression, but it may degrade image quality.</source>
        <translation>Сжатие с потерями уменьшает размер сильнее, чем сжатие без потерь, но может ухудшить качество изображения.</translation>
    </message>
    <message>
        <source>%1 Quality</source>
        <translation>Качество %1</translation>
    </message>
    <message>
        <source>Enable lossy compression</source>
        <translation>Включить сжатие с потерями</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Are you sure that you want to quit?</source>
        <translation>Вы действительно хотите выйти?</translation>
    </message>
    <message>
        <source>Some compressions are not finished yet.</source>
        <translation>Сжатие некоторых файлов ещё не завершено.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Compress Images</source>
        <translation>Сжать изображения</translation>
    </message>
    <message>
        <source>Paste Images</source>
        <translation>Вставить изображения</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Правка</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Удалить все</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Инструменты</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>Проверить обновления</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>Панель управления</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Help Center</source>
        <translation>Справочный центр</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Отзыв</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Поддержка</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Click &quot;Compress&quot; or drop image files here and the compression will start instantly.</source>
        <translation>Нажмите «Сжать» или перетащите сюда изображения, и сжатие начнётся сразу.</translation>
    </message>
    <message>
        <source>No items match your search</source>
        <translation>Нет элементов, соответствующих запросу</translation>
    </message>
    <message>
        <source>Compress</source>
        <translation>Сжать</translation>
    </message>
</context>
<context>
    <name>MediaItem</name>
    <message>
        <source>Can&apos;t access the input file</source>
        <translation>Нет доступа к исходному файлу</translation>
    </message>
    <message>
        <source>Can&apos;t access the output file</source>
        <translation>Нет доступа к выходному файлу</translation>
    </message>
    <message>
        <source>Image to PDF conversion is not supported</source>
        <translation>Преобразование изображения в PDF не поддерживается</translation>
    </message>
    <message>
        <source>PDF to image conversion is not supported</source>
        <translation>Преобразование PDF в изображение не поддерживается</translation>
    </message>
    <message>
        <source>Unsupported input format</source>
        <translation>Неподдерживаемый входной формат</translation>
    </message>
    <message>
        <source>Can&apos;t access the output folder. Please check the Preferences</source>
        <translation>Нет доступа к папке для сохранения. Проверьте настройки</translation>
    </message>
    <message>
        <source>Impossible to compress to the selected size</source>
        <translation>Невозможно сжать до выбранного размера</translation>
    </message>
    <message>
        <source>Format does not support lossless compression</source>
        <translation>Формат не поддерживает сжатие без потерь</translation>
    </message>
    <message>
        <source>Format does not support file size compression</source>
        <translation>Формат не поддерживает сжатие до заданного размера</translation>
    </message>
    <message>
        <source>Animated pictures can only be converted to another format</source>
        <translation>Анимированные изображения можно только преобразовать в другой формат</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <source>compressing</source>
        <translation>идёт сжатие</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>сэкономлено %n% места</numerusform>
            <numerusform>сэкономлено %n% места</numerusform>
            <numerusform>сэкономлено %n% места</numerusform>
        </translation>
    </message>
    <message>
        <source>Suboptimal result. Try using different compression settings</source>
        <translation>Результат неоптимален. Попробуйте другие параметры сжатия</translation>
    </message>
    <message>
        <source>Are you sure that you want to permanently remove this file?</source>
        <translation>Удалить этот файл безвозвратно?</translation>
    </message>
    <message>
        <source>You can&apos;t undo this action.</source>
        <translation>Это действие нельзя отменить.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Supported input formats: %1</source>
        <translation>Поддерживаемые входные форматы: %1</translation>
    </message>
    <message>
        <source>Supported output formats: %1</source>
        <translation>Поддерживаемые выходные форматы: %1</translation>
    </message>
    <message>
        <source>Show Comparison</source>
        <translation>Показать сравнение</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Показать в Finder</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Показать в папке</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Ещё</translation>
    </message>
    <message>
        <source>Compare with Original</source>
        <translation>Сравнить с оригиналом</translation>
    </message>
    <message>
        <source>Show Result</source>
        <translation>Показать результат</translation>
    </message>
    <message>
        <source>Show Original</source>
        <translation>Показать оригинал</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>Сжать изображение</translation>
    </message>
    <message>
        <source>Remove File</source>
        <translation>Удалить файл</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Удалить все</translation>
    </message>
</context>
<context>
    <name>MediaList</name>
    <message>
        <source>Image Files</source>
        <translation>Изображения</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Все файлы (*.*)</translation>
    </message>
    <message>
        <source>Are you sure that you want to remove all items from the list?</source>
        <translation>Удалить все элементы из списка?</translation>
    </message>
    <message>
        <source>You can also delete files permanently.</source>
        <translation>Также можно удалить файлы безвозвратно.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>Удалить файлы</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>Сжать изображение</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Удалить все</translation>
    </message>
</context>
<context>
    <name>OptimizationSettings</name>
    <message>
        <source>These settings apply when you select &quot;Auto&quot; in the Optimization section of the toolbar. You can select one of the presets below or change the settings manually.</source>
        <translation>Эти настройки действуют, когда на панели инструментов в разделе «Оптимизация» выбрано «Авто». Выберите одну из предустановок ниже или измените настройки вручную.</translation>
    </message>
    <message>
        <source>Only lossy compression is available</source>
        <translation>Доступно только сжатие с потерями</translation>
    </message>
</context>
<context>
    <name>PostViewWindow</name>
    <message>
        <source>Fit</source>
        <translation>По размеру</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>сэкономлено %n% места</numerusform>
            <numerusform>сэкономлено %n% места</numerusform>
            <numerusform>сэкономлено %n% места</numerusform>
        </translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Оригинал</translation>
    </message>
    <message>
        <source>Split View</source>
        <translation>Разделённый вид</translation>
    </message>
    <message>
        <source>Slider View</source>
        <translation>Вид с ползунком</translation>
    </message>
    <message>
        <source>Side-By-Side View</source>
        <translation>Рядом</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Exit Full-Screen Mode</source>
        <translation>Выйти из полноэкранного режима</translation>
    </message>
    <message>
        <source>Full-Screen Mode</source>
        <translation>Полноэкранный режим</translation>
    </message>
    <message>
        <source>This picture cannot be shown</source>
        <translation>Не удаётся показать это изображение</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Same as Input</source>
        <translation>Как у исходного</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Без потерь</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Размер файла</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <extracomment>At most 17 characters.</extracomment>
        <translation>Автооптимизация</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>Compress</source>
        <translation>Сжать</translation>
    </message>
</context>
<context>
    <name>ToolBarOptimizationSettings</name>
    <message>
        <source>Format</source>
        <translation>Формат</translation>
    </message>
    <message>
        <source>Optimization</source>
        <translation>Оптимизация</translation>
    </message>
    <message>
        <source>Size in</source>
        <translation>Размер в</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <translation>Автооптимизация</translation>
    </message>
</context>
<context>
    <name>ViewModel::AdvancedCompressingSettings</name>
    <message>
        <source>Coming Soon</source>
        <translation>Скоро</translation>
    </message>
    <message>
        <source>Sorry, we don&apos;t support %1 yet but we will add it in the future.</source>
        <translation>К сожалению, %1 пока не поддерживается, но мы добавим его в будущем.</translation>
    </message>
</context>
<context>
    <name>ViewModel::Settings</name>
    <message>
        <source>Soft</source>
        <translation>Мягкое</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Среднее</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>Сильное</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Ручное</translation>
    </message>
</context>
</TS>
