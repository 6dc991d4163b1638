/**
 * Where to press an element: found before a measured interaction, whose press is then the
 * pointer's alone, without the test driver's own work of finding elements in the page.
 */
export async function centre(locator) {
  const box = await locator.boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}
