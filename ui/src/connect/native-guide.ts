/** The native app guide, shown as it is written (the Markdown is not rendered). */
export const NATIVE_GUIDE = `# Connecting a Native App

Quendry can show your app's real views on a live native canvas. The local package
\`native/OrvelLiveKit\` renders them: your project supplies a separate development target
and a factory that turns stable screen and state ids into those views. The canvas does not
turn source code into drawings, and it does not start one simulator per screen.

## Native target

- Add \`native/OrvelLiveKit\` to a dedicated development target.
- Compile the app's view code and deterministic fixtures into that target, without the
  production entry point and SDK start-up, and with non-production service configuration.
- Bundle the project's \`.quendry/project.json\` as \`orvel-project.json\`, with an added
  \`nativeBuild\` object that holds the build's \`sourceRevisions\` dictionary and an
  ISO 8601 \`builtAt\` text.
- Load that document (\`OrvelDocument\`) and show an \`OrvelWorkspace\` whose factory
  returns the app's own view, in a deterministic state, for each screen and state.
- A production-quality adapter shows an error view instead of stopping when a resource
  fails to load.
- A pure SwiftUI macOS target uses \`target\` "macos". An existing iOS app with UIKit uses
  "ios-on-mac" on Apple silicon and keeps its iOS frameworks; this needs an Apple
  development signature and a provisioning profile that contains the Mac.

## Build contract

An example (it illustrates; it sets no requirement):

    "nativePreview": {
      "target": "ios-on-mac",
      "autoReload": true,
      "build": {
        "program": "scripts/build-native-preview.sh",
        "args": [],
        "timeoutSeconds": 1200
      }
    }

The build command runs in the app's repository and receives:

- \`ORVEL_PROJECT_ROOT\`: the selected repository root.
- \`ORVEL_NATIVE_REVISIONS\`: a JSON dictionary from screen ids to source fingerprints.
- \`ORVEL_NATIVE_OUTPUT\`: the path of an output manifest that the engine owns.

After building and signing, the command writes a JSON object to that path whose
\`appPath\` is the absolute path of the built app. The engine checks the app, copies it
into a generation of its own, wraps an iOS app for Apple's launch path on the Mac, and
hands its loopback connection to the app through the preview launcher.

Builds run one at a time and are bounded. A source change during compilation supersedes
the result. A failed build keeps the last working canvas.

## Fixture isolation

Every card has a stable screen and state identity. Fixtures carry per-view state,
dependencies and model instances, and no mutable global selectors, since several
variants show at once.

On iOS each live view sits in its own UIKit hosting root with a phone-sized layout,
because system presentations would otherwise cover the desktop window. The ordinary app
keeps using the system presentation calls. The canvas checks content and states; sheet
chrome and device behaviour still need a device.

At most 4 cards run live views at once, an idle renderer included. At most one new host
is admitted per display frame, after 120 ms without movement (this replaces the earlier
extra idle-renderer allowance and 150 ms delay). Selection, variants, search, zoom, pan
and feedback drafts survive a replacement of the native renderer.

### Light table contract

- Below 28% zoom the canvas draws the latest capture tiles that the authenticated engine
  supplies; above it, a live host when one is admitted and a capture tile otherwise.
- A state whose \`capture\` is null shows "No Capture" until a live host is available. No
  screenshot is invented and no other state's image is reused.
- A capture's source revision stays distinct from the built native revision.
- The native render cache may keep an earlier native frame during a replacement, within
  budgets of 32 MiB for thumbnails and 48 MiB for detail, but never turns a missing
  capture into capture evidence.
- The engine supplies single tiles of 56 pixels for the world view and of 300, 600 and
  1200 pixels for screens and regions.
- The native side fetches tiles over a loopback connection with the engine's bearer token
  on every request, at most four image requests at a time, with bounded queues and
  cancellation of what leaves the viewport. It keeps image ETags apart from state ETags
  (a 304 reuses the decoded image), does all input, output and decoding off the interface
  thread, evicts unreferenced decoded tiles within the budgets and releases detail tiles
  that are off screen.
- The iOS-on-Mac renderer pans and pinches with a scroll view, rebases world coordinates
  for travel in any direction, finds nearby cards through a spatial index, keeps existing
  hosts stable while moving and admits one new host per display frame once movement
  settles. Titles appear when they are large enough to read; the minimap and "Fit All"
  cover the whole layout. A pure macOS target scrolls with SwiftUI instead.
- The preview target is compiled with optimisation on while keeping its fixture
  compilation conditions.
- A debug-only local probe accepts \`ORVEL_PERF_RECORD=1\` and \`ORVEL_PERF_AUTORUN=1\`
  and never runs in ordinary use.

## Optional device evidence

\`native/OrvelKit\` is the earlier debug-route package for screenshots.
\`native/OrvelFixture\` with a capture script shows a four-screen app with six screenshot
states. Its captures also serve as bounded substitute images on the native map, while
their history and comparison stay apart from live rendering. The capture manifest and
the device requirements are documented separately.

## Change history and acknowledgment

Source watching is event driven: a file write must settle for 400 ms, and the engine waits
for a pause of 1.2 seconds in the event stream before hashing the affected screens. The
native app reads status every 2 seconds while active, backs off after errors up to 30
seconds, and on an engine restart reconciles edits made while it was closed. These are
scheduling intervals, not a promised total latency, and compilation must finish before
new native views can open.

"Recent Changes" sorts the latest detected change per screen. The inspector shows local
times with milliseconds and time zone, and an elapsed time updated every second.

- "Source change detected" is when Orvel saw the new fingerprint (an edit found at
  start-up included).
- "Preview updated" is when the new native canvas launched successfully; an unchanged
  screen keeps its earlier preview time.

Acknowledging becomes possible once the current version has appeared on the canvas. It
stores the shown source fingerprint and time and survives restarts and configuration
changes. The engine accepts it only when both the current source and the successfully
launched preview revision match, so an unseen or pending version cannot be dismissed; a
later edit restores the highlight. It is a latest-change inbox, not a revision archive.

The native canvas's "Canvas Controls" menu lists the same shortcuts:

| Control                                  | Action                                        |
| ---------------------------------------- | --------------------------------------------- |
| Ctrl or Command + mouse wheel            | Zoom around the pointer                       |
| Trackpad pinch                           | Native zoom                                   |
| Mouse wheel / two-finger scroll          | Pan                                           |
| Shift + wheel                            | Horizontal pan                                |
| Space + drag / middle-button drag / Pan  | Move the canvas                               |
| Drag a card header                       | Reposition the screen when Show States is off |
| Command + / Command -                    | Zoom in / out                                 |
| Command 0 / Command 1                    | Fit All / Actual Size                         |
| Minimap click or drag                    | Navigate the full layout                      |

## Zozer Eduda integration

- The native state type \`OrvelEngineState\` and the shell client use the JSON names
  exactly (\`projectId\`, \`screenId\`, \`worldURL\`, \`detailURL\`, \`changedIDs\` among
  them); added fields keep old decoding working.
- The native side shows \`displayCode\`, \`displayTitle\`, \`regionName\`, \`displayName\`,
  \`phaseLabel\`, \`statusLabel\` and \`agentLabel\`, and keeps the ids that the engine
  gives for actions and persistence.
- It loads further comment and activity pages while their cursor is not null; native
  comment counts come from \`commentCounts\`, not from the bounded visible page.
- \`OrvelTokens\` is generated: \`OrvelTokens.palette(colorScheme)\` with RGBA colour
  values, and \`Spacing\`, \`Radius\`, \`ControlHeight\`, \`Typography\`, \`Camera\`,
  \`Grid\` and \`Layout\` for the other constants of the design tokens.
- The four font files (Geist, Geist Mono, Instrument Serif regular and italic) and their
  OFL notices are copied from \`shared/fonts\` into the target's resources and registered
  once with Core Text. Geist and Geist Mono are variable fonts used by their regular
  PostScript name with a weight. No font is downloaded at run time.
- Zoom bands: "Orvel" below 12%, "Region" from 12% to below 28%, "Screens" from 28% to
  below 70%, "Detail" from 70% to 200%. Filtering changes opacity, never layout; the
  spatial index, coordinate rebasing and debounced persistence stay.
`;
