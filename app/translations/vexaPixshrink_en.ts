<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>ControlPanel</name>
    <message>
        <source>Send Feedback</source>
        <translation>Send Feedback</translation>
    </message>
</context>
<context>
    <name>GeneralSettings</name>
    <message>
        <source>Save To</source>
        <translation>Save To</translation>
    </message>
    <message>
        <source>Language will be changed after the application relaunch.</source>
        <translation>Language will be changed after the application relaunch.</translation>
    </message>
    <message>
        <source>Please quit and open the application again.</source>
        <translation>Please quit and open the application again.</translation>
    </message>
    <message>
        <source>Quit Now</source>
        <translation>Quit Now</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <translation>Output Folder</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Install Beta versions</source>
        <translation>Install Beta versions</translation>
    </message>
    <message>
        <source>Beta versions may be less stable than official ones, though provide access to using new features before their initial release. Please report bugs and other issues, your feedback helps improving the application.</source>
        <translation>Beta versions may be less stable than official ones, though provide access to using new features before their initial release. Please report bugs and other issues, your feedback helps improving the application.</translation>
    </message>
</context>
<context>
    <name>LosslessCompressionSettingsRow</name>
    <message>
        <source>Lossy compression can reduce the size more than lossless compression, but it may degrade image quality.</source>
        <translation>Lossy compression can reduce the size more than lossless compression, but it may degrade image quality.</translation>
    </message>
    <message>
        <source>%1 Quality</source>
        <translation>%1 Quality</translation>
    </message>
    <message>
        <source>Enable lossy compression</source>
        <translation>Enable lossy compression</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Are you sure that you want to quit?</source>
        <translation>Are you sure that you want to quit?</translation>
    </message>
    <message>
        <source>Some compressions are not finished yet.</source>
        <translation>Some compressions are not finished yet.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Compress Images</source>
        <translation>Compress Images</translation>
    </message>
    <message>
        <source>Paste Images</source>
        <translation>Paste Images</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Remove All</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Check For Updates</source>
        <translation>Check For Updates</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>Control Panel</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Help Center</source>
        <translation>Help Center</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Click &quot;Compress&quot; or drop image files here and the compression will start instantly.</source>
        <translation>Click &quot;Compress&quot; or drop image files here and the compression will start instantly.</translation>
    </message>
    <message>
        <source>No items match your search</source>
        <translation>No items match your search</translation>
    </message>
    <message>
        <source>Compress</source>
        <translation>Compress</translation>
    </message>
</context>
<context>
    <name>MediaItem</name>
    <message>
        <source>Can&apos;t access the input file</source>
        <translation>Can&apos;t access the input file</translation>
    </message>
    <message>
        <source>Can&apos;t access the output file</source>
        <translation>Can&apos;t access the output file</translation>
    </message>
    <message>
        <source>Image to PDF conversion is not supported</source>
        <translation>Image to PDF conversion is not supported</translation>
    </message>
    <message>
        <source>PDF to image conversion is not supported</source>
        <translation>PDF to image conversion is not supported</translation>
    </message>
    <message>
        <source>Unsupported input format</source>
        <translation>Unsupported input format</translation>
    </message>
    <message>
        <source>Can&apos;t access the output folder. Please check the Preferences</source>
        <translation>Can&apos;t access the output folder. Please check the Preferences</translation>
    </message>
    <message>
        <source>Impossible to compress to the selected size</source>
        <translation>Impossible to compress to the selected size</translation>
    </message>
    <message>
        <source>Format does not support lossless compression</source>
        <translation>Format does not support lossless compression</translation>
    </message>
    <message>
        <source>Format does not support file size compression</source>
        <translation>Format does not support file size compression</translation>
    </message>
    <message>
        <source>Animated pictures can only be converted to another format</source>
        <translation>Animated pictures can only be converted to another format</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>compressing</source>
        <translation>compressing</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>%n% of space saved</numerusform>
            <numerusform>%n% of space saved</numerusform>
        </translation>
    </message>
    <message>
        <source>Suboptimal result. Try using different compression settings</source>
        <translation>Suboptimal result. Try using different compression settings</translation>
    </message>
    <message>
        <source>Are you sure that you want to permanently remove this file?</source>
        <translation>Are you sure that you want to permanently remove this file?</translation>
    </message>
    <message>
        <source>You can&apos;t undo this action.</source>
        <translation>You can&apos;t undo this action.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Supported input formats: %1</source>
        <translation>Supported input formats: %1</translation>
    </message>
    <message>
        <source>Supported output formats: %1</source>
        <translation>Supported output formats: %1</translation>
    </message>
    <message>
        <source>Show Comparison</source>
        <translation>Show Comparison</translation>
    </message>
    <message>
        <source>Show in Finder</source>
        <translation>Show in Finder</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Show in Folder</translation>
    </message>
    <message>
        <source>More</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Compare with Original</source>
        <translation>Compare with Original</translation>
    </message>
    <message>
        <source>Show Result</source>
        <translation>Show Result</translation>
    </message>
    <message>
        <source>Show Original</source>
        <translation>Show Original</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>Compress Image</translation>
    </message>
    <message>
        <source>Remove File</source>
        <translation>Remove File</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Remove All</translation>
    </message>
</context>
<context>
    <name>MediaList</name>
    <message>
        <source>Image Files</source>
        <translation>Image Files</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>All Files (*.*)</translation>
    </message>
    <message>
        <source>Are you sure that you want to remove all items from the list?</source>
        <translation>Are you sure that you want to remove all items from the list?</translation>
    </message>
    <message>
        <source>You can also delete files permanently.</source>
        <translation>You can also delete files permanently.</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Delete Files</source>
        <translation>Delete Files</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Compress Image</source>
        <translation>Compress Image</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>Remove All</translation>
    </message>
</context>
<context>
    <name>OptimizationSettings</name>
    <message>
        <source>These settings apply when you select &quot;Auto&quot; in the Optimization section of the toolbar. You can select one of the presets below or change the settings manually.</source>
        <translation>These settings apply when you select &quot;Auto&quot; in the Optimization section of the toolbar. You can select one of the presets below or change the settings manually.</translation>
    </message>
    <message>
        <source>Only lossy compression is available</source>
        <translation>Only lossy compression is available</translation>
    </message>
</context>
<context>
    <name>PostViewWindow</name>
    <message>
        <source>Fit</source>
        <translation>Fit</translation>
    </message>
    <message numerus="yes">
        <source>%n% of space saved</source>
        <translation>
            <numerusform>%n% of space saved</numerusform>
            <numerusform>%n% of space saved</numerusform>
        </translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Split View</source>
        <translation>Split View</translation>
    </message>
    <message>
        <source>Slider View</source>
        <translation>Slider View</translation>
    </message>
    <message>
        <source>Side-By-Side View</source>
        <translation>Side-By-Side View</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>Exit Full-Screen Mode</source>
        <translation>Exit Full-Screen Mode</translation>
    </message>
    <message>
        <source>Full-Screen Mode</source>
        <translation>Full-Screen Mode</translation>
    </message>
    <message>
        <source>This picture cannot be shown</source>
        <translation>This picture cannot be shown</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Same as Input</source>
        <translation>Same as Input</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Lossless</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>File Size</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <extracomment>At most 17 characters.</extracomment>
        <translation>Auto Optimization</translation>
    </message>
</context>
<context>
    <name>ToolBar</name>
    <message>
        <source>Compress</source>
        <translation>Compress</translation>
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
        <translation>Optimization</translation>
    </message>
    <message>
        <source>Size in</source>
        <translation>Size in</translation>
    </message>
    <message>
        <source>Auto Optimization</source>
        <translation>Auto Optimization</translation>
    </message>
</context>
<context>
    <name>ViewModel::AdvancedCompressingSettings</name>
    <message>
        <source>Coming Soon</source>
        <translation>Coming Soon</translation>
    </message>
    <message>
        <source>Sorry, we don&apos;t support %1 yet but we will add it in the future.</source>
        <translation>Sorry, we don&apos;t support %1 yet but we will add it in the future.</translation>
    </message>
</context>
<context>
    <name>ViewModel::Settings</name>
    <message>
        <source>Soft</source>
        <translation>Soft</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>Hard</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
</context>
</TS>
