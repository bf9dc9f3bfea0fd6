<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>ControlPanel</name>
    <message>
        <source>Send Feedback</source>
        <translation>Wyślij opinię</translation>
    </message>
</context>
<context>
    <name>GeneralSettings</name>
    <message>
        <source>Save To</source>
        <translation>Zapisz w</translation>
    </message>
    <message>
        <source>Language will be changed after the application relaunch.</source>
        <translation>Język zostanie zmieniony po ponownym uruchomieniu aplikacji.</translation>
    </message>
    <message>
        <source>Please quit and open the application again.</source>
        <translation>Zamknij aplikację i otwórz ją ponownie.</translation>
    </message>
    <message>
        <source>Quit Now</source>
        <translation>Zakończ teraz</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <translation>Folder wyjściowy</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Przeglądaj</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Język</translation>
    </message>
    <message>
        <source>Install Beta versions</source>
        <translation>Instaluj wersje beta</translation>
    </message>
    <message>
        <source>Beta versions may be less stable than official ones, though provide access to using new features before their initial release. Please report bugs and other issues, your feedback helps improving the application.</source>
        <translation>Wersje beta mogą być mniej stabilne niż oficjalne, ale dają dostęp do nowych funkcji przed ich premierą. Zgłaszaj błędy i inne problemy – Twoje opinie pomagają ulepszać aplikację.</translation>
    </message>
</context>
<context>
    <name>LosslessCompressionSettingsRow</name>
    <message>
        <source>Lossy compression can reduce the size more than lossless compression, but it may degrade image quality.</source>
        <translation>Kompresja stratna zmniejsza rozmiar bardziej niż bezstratna, ale może pogorszyć jakość obrazu.</translation>
    </message>
    <message>
        <source>%1 Quality</source>
        <translation>Jakość %1</translation>
    </message>
    <message>
        <source>Enable lossy compression</source>
        <translation>Włącz kompresję stratną</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Are you sure that you want to quit?</source>
        <translation>Czy na pewno chcesz zakończyć?</translation>
    </message>
    <message>
        <source>Some compressions are not finished yet.</source>
        <translation>Niektóre kompresje nie zostały jeszcze ukończone.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Zakończ</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Plik</translation>
    </message>
    <message>
        <source>Compress Images</source>
        <translation>Kompresuj obrazy</translation>
    </message>
    <message>
        <source>Paste Images</source>
        <translation>Wklej obrazy</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edycja</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Usuń wszystko</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Narzędzia</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>Sprawdź aktualizacje</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>Panel sterowania</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencje</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Pomoc</translation>
    </message>
    <message>
        <source>Help Center</source>
        <translation>Centrum pomocy</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Opinie</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Pomoc techniczna</translation>
    </message>
    <message>
        <source>About</source>
        <translation>O programie</translation>
    </message>
    <message>
        <source>Click &quot;Compress&quot; or drop image files here and the compression will start instantly.</source>
        <translation>Kliknij „Kompresuj” lub upuść tutaj pliki obrazów, a kompresja rozpocznie się natychmiast.</translation>
    </message>
    <message>
        <source>No items match your search</source>
        <translation>Brak elementów pasujących do wyszukiwania</translation>
    </message>
    <message>
        <source>Compress</source>
        <translation>Kompresuj</translation>
    </message>
</context>
<context>
    <name>MediaItem</name>
    <message>
        <source>Can&apos;t access the input file</source>
        <translation>Brak dostępu do pliku wejściowego</translation>
    </message>
    <message>
        <source>Can&apos;t access the output file</source>
        <translation>Brak dostępu do pliku wyjściowego</translation>
    </message>
    <message>
        <source>Image to PDF conversion is not supported</source>
        <translation>Konwersja obrazu do PDF nie jest obsługiwana</translation>
    </message>
    <message>
        <source>PDF to image conversion is not supported</source>
        <translation>Konwersja PDF do obrazu nie jest obsługiwana</translation>
    </message>
    <message>
        <source>Unsupported input format</source>
        <translation>Nieobsługiwany format wejściowy</translation>
    </message>
    <message>
        <source>Can&apos;t access the output folder. Please check the Preferences</source>
        <translation>Brak dostępu do folderu wyjściowego. Sprawdź preferencje</translation>
    </message>
    <message>
        <source>Impossible to compress to the selected size</source>
        <translation>Nie można skompresować do wybranego rozmiaru</translation>
    </message>
    <message>
        <source>Format does not support lossless compression</source>
        <translation>Format nie obsługuje kompresji bezstratnej</translation>
    </message>
    <message>
        <source>Format does not support file size compression</source>
        <translation>Format nie obsługuje kompresji do rozmiaru pliku</translation>
    </message>
    <message>
        <source>Animated pictures can only be converted to another format</source>
        <translation>Animowane obrazy można jedynie przekonwertować na inny format</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Nieznany błąd</translation>
    </message>
    <message>
        <source>compressing</source>
        <translation>kompresowanie</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>zaoszczędzono %n% miejsca</numerusform>
            <numerusform>zaoszczędzono %n% miejsca</numerusform>
            <numerusform>zaoszczędzono %n% miejsca</numerusform>
        </translation>
    </message>
    <message>
        <source>Suboptimal result. Try using different compression settings</source>
        <translation>Wynik nieoptymalny. Spróbuj innych ustawień kompresji</translation>
    </message>
    <message>
        <source>Are you sure that you want to permanently remove this file?</source>
        <translation>Czy na pewno chcesz trwale usunąć ten plik?</translation>
    </message>
    <message>
        <source>You can&apos;t undo this action.</source>
        <translation>Tej operacji nie można cofnąć.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Usuń</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Supported input formats: %1</source>
        <translation>Obsługiwane formaty wejściowe: %1</translation>
    </message>
    <message>
        <source>Supported output formats: %1</source>
        <translation>Obsługiwane formaty wyjściowe: %1</translation>
    </message>
    <message>
        <source>Show Comparison</source>
        <translation>Pokaż porównanie</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Pokaż w Finderze</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Pokaż w folderze</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Więcej</translation>
    </message>
    <message>
        <source>Compare with Original</source>
        <translation>Porównaj z oryginałem</translation>
    </message>
    <message>
        <source>Show Result</source>
        <translation>Pokaż wynik</translation>
    </message>
    <message>
        <source>Show Original</source>
        <translation>Pokaż oryginał</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>Kompresuj obraz</translation>
    </message>
    <message>
        <source>Remove File</source>
        <translation>Usuń plik</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Usuń wszystko</translation>
    </message>
</context>
<context>
    <name>MediaList</name>
    <message>
        <source>Image Files</source>
        <translation>Pliki obrazów</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Wszystkie pliki (*.*)</translation>
    </message>
    <message>
        <source>Are you sure that you want to remove all items from the list?</source>
        <translation>Czy na pewno chcesz usunąć wszystkie elementy z listy?</translation>
    </message>
    <message>
        <source>You can also delete files permanently.</source>
        <translation>Możesz też trwale usunąć pliki.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Usuń</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>Usuń pliki</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>Kompresuj obraz</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Usuń wszystko</translation>
    </message>
</context>
<context>
    <name>OptimizationSettings</name>
    <message>
        <source>These settings apply when you select &quot;Auto&quot; in the Optimization section of the toolbar. You can select one of the presets below or change the settings manually.</source>
        <translation>Te ustawienia obowiązują, gdy na pasku narzędzi w sekcji Optymalizacja wybierzesz „Automatycznie”. Możesz wybrać jedno z poniższych ustawień wstępnych lub zmienić ustawienia ręcznie.</translation>
    </message>
    <message>
        <source>Only lossy compression is available</source>
        <translation>Dostępna jest tylko kompresja stratna</translation>
    </message>
</context>
<context>
    <name>PostViewWindow</name>
    <message>
        <source>Fit</source>
        <translation>Dopasuj</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>zaoszczędzono %n% miejsca</numerusform>
            <numerusform>zaoszczędzono %n% miejsca</numerusform>
            <numerusform>zaoszczędzono %n% miejsca</numerusform>
        </translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Oryginał</translation>
    </message>
    <message>
        <source>Split View</source>
        <translation>Widok podzielony</translation>
    </message>
    <message>
        <source>Slider View</source>
        <translation>Widok z suwakiem</translation>
    </message>
    <message>
        <source>Side-By-Side View</source>
        <translation>Widok obok siebie</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skala</translation>
    </message>
    <message>
        <source>Exit Full-Screen Mode</source>
        <translation>Zamknij tryb pełnoekranowy</translation>
    </message>
    <message>
        <source>Full-Screen Mode</source>
        <translation>Tryb pełnoekranowy</translation>
    </message>
    <message>
        <source>This picture cannot be shown</source>
        <translation>Nie można wyświetlić tego obrazu</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Same as Input</source>
        <translation>Jak oryginał</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatycznie</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Bezstratnie</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>Rozmiar pliku</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>General</source>
        <translation>Ogólne</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <extracomment>At most 17 characters.</extracomment>
        <translation>Autooptymalizacja</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>Compress</source>
        <translation>Kompresuj</translation>
    </message>
</context>
<context>
    <name>ToolBarOptimizationSettings</name>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Optimization</source>
        <translation>Optymalizacja</translation>
    </message>
    <message>
        <source>Size in</source>
        <translation>Rozmiar w</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <translation>Autooptymalizacja</translation>
    </message>
</context>
<context>
    <name>ViewModel::AdvancedCompressingSettings</name>
    <message>
        <source>Coming Soon</source>
        <translation>Już wkrótce</translation>
    </message>
    <message>
        <source>Sorry, we don&apos;t support %1 yet but we will add it in the future.</source>
        <translation>Niestety %1 nie jest jeszcze obsługiwany, ale dodamy go w przyszłości.</translation>
    </message>
</context>
<context>
    <name>ViewModel::Settings</name>
    <message>
        <source>Soft</source>
        <translation>Łagodna</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Średnia</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>Silna</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Ręczna</translation>
    </message>
</context>
</TS>
